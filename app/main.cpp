/*
 * Starts the game through WinMain, whose result becomes the exit code.
 */
#include "app/win_main.h"

int main(int argc, char** argv)
{
    return WinMain(argc, argv);
}
