/*
 * Builds the commands of a view's event lists, chains them in script order, frees them, and turns
 * a command's word into an integer. Each command owns its successor, so a list owns just the head
 * and keeps a plain pointer to the tail.
 */
#include "camera/camera_event_command.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

CCameraEventCommand::CCameraEventCommand(int32_t id, const char* text, float value) : m_Id(id), m_Value(value)
{
    if (text && text[0] != '\0')
    {
        const size_t length = strlen(text);
        m_Text = std::make_unique<char[]>(length + 1);
        memcpy(m_Text.get(), text, length + 1);
    }
}

CCameraEventCommand::~CCameraEventCommand()
{
    // Each step takes the next command's successor before freeing it, so
    // the freed command has no list left to free.
    std::unique_ptr<CCameraEventCommand> next = std::move(m_Next);
    while (next)
        next = std::move(next->m_Next);
}

void CCameraEventList::Append(std::unique_ptr<CCameraEventCommand> command)
{
    // Taken before the moves below empty command, which must be non-null and have no successor
    // yet.
    CCameraEventCommand* added = command.get();
    if (m_Last)
        m_Last->m_Next = std::move(command);
    else
        m_First = std::move(command);
    m_Last = added;
}

int32_t CameraIntegerValue(const char* word)
{
    if (!word)
        return 0;
    // Out-of-range text saturates to the range of long; the clamps matter where long is 64 bits,
    // so 3000000000 gives INT32_MAX.
    const long value = strtol(word, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
