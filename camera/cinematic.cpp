#include "camera/cinematic.h"

#include "app/tennis_app.h"

void CCinematic::Process(float seconds)
{
    if (!m_Running)
        return;
    m_Time += seconds;
    if (m_Time >= m_Duration)
        GetTennisApp()->RequestEndCutScene();
}
