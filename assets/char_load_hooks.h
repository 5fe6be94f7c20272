// What the character loading asks of the application's loading queue and
// texture set-up. The application installs its implementation with
// CCharFile::SetLoadHooks; until it does, the defaults below stand: nothing
// is queued, there is no common dictionary, the image path is set directly
// and no bytes are counted.
#pragma once

#include <cstdint>

class CCharFile;

class CCharLoadHooks
{
public:
    // Takes a character that is not referenced off the loading queue.
    virtual void UnqueueCharacterModel(CCharFile* file, int32_t queue, int32_t index) = 0;
    // Makes the application's common texture dictionary current again.
    virtual void SetCommonTexDictionary() = 0;
    // The kit's image path becomes folder + "\".
    virtual bool SetImagePath(const char* folder) = 0;
    // Bytes read from the archives so far (the loading screen's total).
    virtual uint32_t GetLoadedBytes() = 0;

protected:
    ~CCharLoadHooks() = default;
};

// The kit's image path becomes folder + "\", through the hooks when they are
// installed.
bool SetCharImagePath(const char* folder);
