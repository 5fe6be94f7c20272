/*
 * Holds a script variable as a row of cells, each with an integer, a real and a text, where the
 * variable's one type decides which of them counts. The setters for numbers meet in Store, the
 * getters in Load and the arithmetic in Apply, so each set of type rules stands in one place.
 * Apart from the source cell of CopyFrom, they work on the cell chosen by SetIndex, so a caller
 * selects the cell first. The type belongs to the whole variable: a write that changes it also
 * changes how the other cells are read.
 */
#include "frontend/menu_variable.h"

#include <algorithm>
#include <type_traits>

#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_trace.h"

namespace
{

// Between the cell's INT and REAL: reals become integers truncated toward zero
// (saturating), integers become the nearest real.
template <typename To, typename From> To ConvertCell(From value)
{
    // Only real to integer needs the saturating helper: a plain cast of a float outside the int32
    // range is undefined.
    if constexpr (std::is_same_v<To, int32_t> && std::is_same_v<From, float>)
    {
        return rt::TruncateToInt(value);
    }
    else
    {
        return static_cast<To>(value);
    }
}

} // namespace

// The allocation reads m_CellCount, so that member must stay declared ahead of m_Cells. A request
// for 0 cells gives one, which makes the starting index 0 valid.
CMenuVariable::CMenuVariable(const char* name, MenuValueType type, int32_t cellCount)
    : CMenuNode(MenuNodeType::Variable), m_ValueType(type),
      m_CellCount(static_cast<uint16_t>(std::clamp(cellCount, 1, kMaxCells))),
      m_Cells(std::make_unique<CCell[]>(m_CellCount))
{
    SetName(name);
}

void CMenuVariable::SetIndex(int32_t index)
{
    // With 4 cells, index 7 selects cell 3 and index -1 cell 0, so m_Cells[m_Index] needs no check
    // elsewhere.
    m_Index = static_cast<uint16_t>(std::clamp(index, 0, m_CellCount - 1));
}

template <typename T> void CMenuVariable::Store(T value, MenuValueType own)
{
    CCell& cell = m_Cells[m_Index];
    if (m_ValueType == MenuValueType::None || m_ValueType == MenuValueType::String)
    {
        m_ValueType = own;
    }
    // Only the field of the variable's type is written. The other number keeps its old content,
    // which Load ignores while the type stands.
    if (m_ValueType == MenuValueType::Int)
    {
        cell.m_Int = ConvertCell<int32_t>(value);
    }
    else
    {
        cell.m_Real = ConvertCell<float>(value);
    }
    cell.m_Text.reset();
}

void CMenuVariable::SetInt(int32_t value)
{
    Store(value, MenuValueType::Int);
}

void CMenuVariable::SetReal(float value)
{
    Store(value, MenuValueType::Real);
}

void CMenuVariable::SetString(const char* text)
{
    if (!text)
    {
        return;
    }
    CCell& cell = m_Cells[m_Index];
    m_ValueType = MenuValueType::String;
    cell.m_Int = 0;
    cell.m_Real = 0.0f;
    cell.m_Text = CopyMenuText(text);
}

template <typename T> void CMenuVariable::Load(T* out) const
{
    const CCell& cell = m_Cells[m_Index];
    switch (m_ValueType)
    {
    case MenuValueType::Int:
        *out = ConvertCell<T>(cell.m_Int);
        break;
    case MenuValueType::Real:
        *out = ConvertCell<T>(cell.m_Real);
        break;
    case MenuValueType::String:
        *out = 0;
        break;
    case MenuValueType::None:
        break;
    }
}

void CMenuVariable::GetInt(int32_t* out) const
{
    Load(out);
}

void CMenuVariable::GetReal(float* out) const
{
    Load(out);
}

const char* CMenuVariable::GetString() const
{
    // The pointer belongs to the cell: a later SetString or number written to that cell makes it
    // stale.
    return m_ValueType == MenuValueType::String ? m_Cells[m_Index].m_Text.get() : nullptr;
}

void CMenuVariable::CopyFrom(const CMenuVariable& source, int32_t index)
{
    // The index names the source's cell directly; the source's own current index plays no part and
    // is not moved.
    if (index < 0 || index >= source.m_CellCount)
    {
        return;
    }
    const CCell& from = source.m_Cells[index];
    CCell& to = m_Cells[m_Index];
    if (&from == &to)
    {
        return;
    }
    if (m_ValueType == MenuValueType::Real && source.m_ValueType == MenuValueType::Int)
    {
        to.m_Real = static_cast<float>(from.m_Int);
    }
    else if (m_ValueType == MenuValueType::Int && source.m_ValueType == MenuValueType::Real)
    {
        to.m_Int = rt::TruncateToInt(from.m_Real);
    }
    else
    {
        to.m_Int = from.m_Int;
        to.m_Real = from.m_Real;
        if (from.m_Text)
        {
            to.m_Text = CopyMenuText(from.m_Text.get());
        }
    }
}

void CMenuVariable::Apply(Op op, float operand)
{
    CCell& cell = m_Cells[m_Index];
    if (m_ValueType == MenuValueType::Int)
    {
        // In 64 bits and wrapped back, so no overflow is undefined.
        const int64_t a = cell.m_Int;
        // The operand loses its fraction before the operation, not after: 5 times 1.5 is 5 * 1 =
        // 5, not 7.
        const int64_t b = rt::TruncateToInt(operand);
        int64_t result = a;
        switch (op)
        {
        case Op::Add:
            result = a + b;
            break;
        case Op::Sub:
            result = a - b;
            break;
        case Op::Mul:
            result = a * b;
            break;
        case Op::Div:
            if (b == 0)
            {
                Trace(0, TRACE_FRONTEND, "ERROR: (DIVIDE %s) Division by zero ignored\n",
                      GetName() ? GetName() : "");
                return;
            }
            result = a / b;
            break;
        }
        // Keeps the low 32 bits: 2147483647 + 1 becomes -2147483648, and so does -2147483648 / -1.
        cell.m_Int = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(result)));
    }
    else if (m_ValueType == MenuValueType::Real)
    {
        switch (op)
        {
        case Op::Add:
            cell.m_Real += operand;
            break;
        case Op::Sub:
            cell.m_Real -= operand;
            break;
        case Op::Mul:
            cell.m_Real *= operand;
            break;
        case Op::Div:
            cell.m_Real /= operand;
            break;
        }
    }
}

void CMenuVariable::AddReal(float operand)
{
    Apply(Op::Add, operand);
}
void CMenuVariable::SubReal(float operand)
{
    Apply(Op::Sub, operand);
}
void CMenuVariable::MulReal(float operand)
{
    Apply(Op::Mul, operand);
}
void CMenuVariable::DivReal(float operand)
{
    Apply(Op::Div, operand);
}
