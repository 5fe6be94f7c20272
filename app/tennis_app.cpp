#include "app/tennis_app.h"

#include <new>

namespace
{
CTennisApp* s_App = nullptr;
bool s_AppFailed = false;
} // namespace

CTennisApp* GetTennisApp()
{
    if (!s_App && !s_AppFailed)
    {
        s_App = new (std::nothrow) CTennisApp;
        s_AppFailed = s_App == nullptr;
    }
    return s_App;
}

void DeleteTennisApp()
{
    delete s_App;
    s_App = nullptr;
}
