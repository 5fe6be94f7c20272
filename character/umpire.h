// The chair umpire as far as the court drives it (see official.h).
#pragma once

#include "character/official.h"

class CUmpire : public COfficial
{
public:
    void Update(float /*seconds*/) { ++m_Updates; }
    void Reset() { ++m_Resets; }
};
