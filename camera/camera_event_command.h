// One command of a view's event list (ONENTER, ONEXIT, ONRENDER or ONPROCESS
// of the camera script), and the list that owns its commands. A list runs in
// file order; deleting a command deletes the rest of its list after it.
#pragma once

#include <cstdint>
#include <memory>

class CCameraEventCommand
{
public:
    // text: the word argument, copied; null or empty gives no text.
    CCameraEventCommand(int32_t id, const char* text, float value);
    // Deletes the commands after this one without recursing, so a list of
    // any length goes in constant stack.
    ~CCameraEventCommand();
    CCameraEventCommand(const CCameraEventCommand&) = delete;
    CCameraEventCommand& operator=(const CCameraEventCommand&) = delete;

    int32_t m_Id;                   // the keyword table's id
    std::unique_ptr<char[]> m_Text; // null when the command has no word
    float m_Value;                  // the number argument; 0 when none
    std::unique_ptr<CCameraEventCommand> m_Next;
};

// The decimal integer a command's word begins with, saturated to 32 bits;
// 0 for a word that is no number.
int32_t CameraIntegerValue(const char* word);

// A view's event list: made when the script first opens it.
class CCameraEventList
{
public:
    // Appends at the tail.
    void Append(std::unique_ptr<CCameraEventCommand> command);
    CCameraEventCommand* GetFirst() const { return m_First.get(); }

private:
    std::unique_ptr<CCameraEventCommand> m_First;
    CCameraEventCommand* m_Last = nullptr;
};
