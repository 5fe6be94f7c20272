#include "app/tennis_app.h"

CTennisApp* GetTennisApp()
{
    static CTennisApp s_App;
    return &s_App;
}
