// A named script variable: one or more cells of one value type, the channel
// through which the menus and the game share the match set-up and options.
// Every read and write addresses the current cell, which each look-up selects.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_node.h"

enum class MenuValueType : uint32_t
{
    None = 0,
    Int = 1,
    Real = 2,
    String = 3,
};

class CMenuVariable : public CMenuNode
{
public:
    static constexpr int32_t kMaxCells = 0xFFFF;

    // cellCount is clamped to 1..kMaxCells; the cells start zeroed and textless.
    CMenuVariable(const char* name, MenuValueType type, int32_t cellCount);

    MenuValueType GetValueType() const { return m_ValueType; }
    uint16_t GetCellCount() const { return m_CellCount; }
    uint16_t GetIndex() const { return m_Index; }
    // Clamped to 0..cell count - 1.
    void SetIndex(int32_t index);

    // None or STRING becomes INT; REAL stores the value as a real. Frees the
    // cell's text.
    void SetInt(int32_t value);
    // None or STRING becomes REAL; INT stores the value truncated.
    void SetReal(float value);
    // A null text does nothing; otherwise the variable becomes STRING and the
    // cell's numbers are cleared.
    void SetString(const char* text);
    // INT gives the integer, REAL the real truncated, STRING 0; None leaves
    // *out unchanged.
    void GetInt(int32_t* out) const;
    void GetReal(float* out) const;
    // The cell's text of a STRING variable (null when it has none), else null.
    const char* GetString() const;

    // Copies the source's cell `index` (only when it exists) into the current
    // cell, converting between INT and REAL; this variable keeps its type.
    void CopyFrom(const CMenuVariable& source, int32_t index);

    // INT: integer op truncate(operand); REAL: real op operand; others nothing.
    // An INT divided by an operand that truncates to 0 stays unchanged (logged).
    void AddReal(float operand);
    void SubReal(float operand);
    void MulReal(float operand);
    void DivReal(float operand);

private:
    struct CCell
    {
        int32_t m_Int = 0;
        float m_Real = 0.0f;
        MenuText m_Text;
    };
    enum class Op
    {
        Add,
        Sub,
        Mul,
        Div,
    };
    void Apply(Op op, float operand);
    // SetInt and SetReal: `own` is the type a None or STRING variable takes.
    template <typename T> void Store(T value, MenuValueType own);
    // GetInt and GetReal.
    template <typename T> void Load(T* out) const;

    MenuValueType m_ValueType;
    uint16_t m_CellCount;
    uint16_t m_Index = 0;
    std::unique_ptr<CCell[]> m_Cells;
};
