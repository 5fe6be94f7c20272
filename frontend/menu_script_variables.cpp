// The handler's variable store: the game's reads and writes of the global
// script variables.
#include <cstring>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_script_handler.h"

namespace
{

// Tells whether a variable can be read as a number; the getters accept Int and Real alike. The
// variable must not be null.
bool IsNumber(const CMenuVariable* variable)
{
    return variable->GetValueType() == MenuValueType::Int || variable->GetValueType() == MenuValueType::Real;
}

} // namespace

void CMenuScriptHandler::SetVariableInt(const char* name, int32_t value)
{
    CMenuVariable* variable = FindVariable(name);
    if (!variable)
    {
        // A null name is printed as empty text, since passing null for %s is undefined.
        DebugPrintf("VARIABLE %s NOT FOUND\n", name ? name : "");
        return;
    }
    if (variable->GetValueType() == MenuValueType::Int)
    {
        variable->SetInt(value);
    }
    else if (variable->GetValueType() == MenuValueType::Real)
    {
        // A float holds whole numbers exactly only up to 16777216, so 16777217 is stored as
        // 16777216.
        variable->SetReal(static_cast<float>(value));
    }
}

void CMenuScriptHandler::SetVariableString(const char* name, const char* text)
{
    CMenuVariable* variable = FindVariable(name);
    if (!variable)
    {
        DebugPrintf("VARIABLE %s NOT FOUND\n", name ? name : "");
        return;
    }
    if (variable->GetValueType() == MenuValueType::String)
    {
        variable->SetString(text);
    }
}

int32_t CMenuScriptHandler::GetVariableInt(const char* name)
{
    int32_t value = 0;
    CMenuVariable* variable = FindVariable(name);
    // A missing or non-numeric variable skips the read and leaves the 0 set above.
    if (variable && IsNumber(variable))
    {
        variable->GetInt(&value);
    }
    return value;
}

float CMenuScriptHandler::GetVariableReal(const char* name)
{
    float value = 0.0f;
    CMenuVariable* variable = FindVariable(name);
    if (variable && IsNumber(variable))
    {
        variable->GetReal(&value);
    }
    return value;
}

const char* CMenuScriptHandler::GetVariableString(const char* name)
{
    CMenuVariable* variable = FindVariable(name);
    const char* text = variable ? variable->GetString() : nullptr;
    // The text is copied into the handler's own buffer, so the result does not change when the
    // variable is written later. Two results used in one expression are the same pointer and both
    // show the later text.
    rt::CopyBounded(m_VariableString, sizeof(m_VariableString), text ? text : "");
    return m_VariableString;
}

// Writes 0 for a missing variable, so a default placed in *out beforehand is lost, as with
// ReadVariableReal. ReadVariableString differs and keeps the caller's default.
void CMenuScriptHandler::ReadVariableInt(const char* name, int32_t* out)
{
    *out = GetVariableInt(name);
}

void CMenuScriptHandler::ReadVariableReal(const char* name, float* out)
{
    *out = GetVariableReal(name);
}

void CMenuScriptHandler::ReadVariableString(const char* name, char* buffer, size_t size)
{
    CMenuVariable* variable = FindVariable(name);
    // A STRING without text does overwrite the buffer, with an empty string; only a missing
    // variable or another type leaves it alone.
    if (variable && variable->GetValueType() == MenuValueType::String)
    {
        const char* text = variable->GetString();
        rt::CopyBounded(buffer, size, text ? text : "");
    }
}
