// The root of everything a menu script defines (pages, dialogs, objects,
// components, string defines, variables, blocks, statements...): a name, a
// type code and the next node of the list it belongs to. A list is a chain of
// siblings in which every node owns the rest of the chain.
#pragma once

#include <cstdint>
#include <memory>

enum class MenuNodeType : int32_t
{
    Object = 0, // plain menu object
    Handler = 1,
    StringDefine = 2,
    Variable = 4,
    Page = 5,
    Dialog = 6,
    Backdrop = 7,
    ScriptBlock = 9,
    Effect = 10,
    LocalEffect = 11,
    Image = 12,
    Custom = 13,
    Component = 14, // a component definition, and an object drawn by one
    Selector = 17,
    Spline = 18,
    Statement = 19,
    Model = 20,
    AnimatedFlag = 21,
};

// An owned NUL-terminated text; null means "no text", which differs from "".
using MenuText = std::unique_ptr<char[]>;
// A copy of the text, or null for a null text.
MenuText CopyMenuText(const char* text);

class CMenuNode
{
public:
    explicit CMenuNode(MenuNodeType type);
    // Deletes the rest of the chain as well, so deleting the first node of a
    // list deletes the whole list.
    virtual ~CMenuNode();
    CMenuNode(const CMenuNode&) = delete;
    CMenuNode& operator=(const CMenuNode&) = delete;

    // Frees what the node holds; the root frees the name.
    virtual void Free();
    // Acquire and release textures, models and characters around showing a page.
    virtual void AllocateResources() {}
    virtual void FreeResources() {}

    const char* GetName() const { return m_Name.get(); }
    // A null text does nothing; an empty text frees the name.
    void SetName(const char* text);
    MenuNodeType GetType() const { return m_Type; }

    CMenuNode* GetNext() const { return m_Next.get(); }
    // Takes the rest of the chain away from this node.
    std::unique_ptr<CMenuNode> TakeNext() { return std::move(m_Next); }
    // Replaces the (empty) next link.
    void SetNext(std::unique_ptr<CMenuNode> node);
    // Puts the node, with its own chain, directly after this one; the old
    // next follows the end of the inserted chain.
    void InsertAfter(std::unique_ptr<CMenuNode> node);
    // Puts the node at the end of the chain that starts here.
    void Append(std::unique_ptr<CMenuNode> node);

    bool m_Echo = false; // nothing in the game sets it

private:
    MenuText m_Name;
    std::unique_ptr<CMenuNode> m_Next;
    MenuNodeType m_Type;
};

// A typed view of an owned chain of nodes of one kind. Registration lists put
// each new node directly after the first one (so they read: first registered,
// then the others newest first); ordered lists append at the end.
template <typename T> class CMenuList
{
public:
    T* First() const { return m_Head.get(); }
    static T* Next(const T* node) { return static_cast<T*>(node->GetNext()); }
    bool Empty() const { return !m_Head; }

    T* Register(std::unique_ptr<T> node)
    {
        T* added = node.get();
        if (!m_Head)
        {
            m_Head = std::move(node);
        }
        else
        {
            m_Head->InsertAfter(std::move(node));
        }
        return added;
    }

    // Keeps the last node, so appending to a long ordered list stays cheap.
    T* Append(std::unique_ptr<T> node)
    {
        T* added = node.get();
        if (!m_Head)
        {
            m_Head = std::move(node);
        }
        else
        {
            T* last = m_Tail ? m_Tail : m_Head.get();
            while (last->GetNext())
            {
                last = Next(last);
            }
            last->SetNext(std::move(node));
        }
        m_Tail = added;
        while (m_Tail->GetNext())
        {
            m_Tail = Next(m_Tail);
        }
        return added;
    }

    // Unlinks the node and deletes it (alone); false when it is not listed.
    bool Remove(T* node)
    {
        if (!node || !m_Head)
        {
            return false;
        }
        m_Tail = nullptr;
        if (m_Head.get() == node)
        {
            std::unique_ptr<CMenuNode> rest = m_Head->TakeNext();
            m_Head.reset(static_cast<T*>(rest.release()));
            return true;
        }
        for (T* previous = m_Head.get(); previous->GetNext(); previous = Next(previous))
        {
            if (previous->GetNext() == node)
            {
                std::unique_ptr<CMenuNode> removed = previous->TakeNext();
                previous->SetNext(removed->TakeNext());
                return true;
            }
        }
        return false;
    }

    void Clear()
    {
        m_Tail = nullptr;
        m_Head.reset();
    }

    class CIterator
    {
    public:
        explicit CIterator(T* node) : m_Node(node) {}
        T* operator*() const { return m_Node; }
        CIterator& operator++()
        {
            m_Node = Next(m_Node);
            return *this;
        }
        bool operator!=(const CIterator& other) const { return m_Node != other.m_Node; }

    private:
        T* m_Node;
    };
    CIterator begin() const { return CIterator(m_Head.get()); }
    CIterator end() const { return CIterator(nullptr); }

private:
    std::unique_ptr<T> m_Head;
    T* m_Tail = nullptr; // a node at or before the end of an appended list, or null
};

// A named text of the language scripts (SDEFINE name, value).
class CMenuStringDefine : public CMenuNode
{
public:
    CMenuStringDefine() : CMenuNode(MenuNodeType::StringDefine) {}
    // A null text does nothing.
    void SetValue(const char* text);
    const char* GetValue() const { return m_Value.get(); }

private:
    MenuText m_Value;
};

// One recorded line of an event block or local effect: the keyword's code and
// the rest of the line exactly as written, parsed again each time it runs.
class CMenuStatement : public CMenuNode
{
public:
    CMenuStatement() : CMenuNode(MenuNodeType::Statement) {}
    void SetCode(int32_t code) { m_Code = code; }
    int32_t GetCode() const { return m_Code; }
    // Copied when not empty; an empty text leaves no text.
    void SetText(const char* text);
    // Never null: a statement without text reads as "".
    const char* GetText() const { return m_Text ? m_Text.get() : ""; }

private:
    int32_t m_Code = -1;
    MenuText m_Text;
};

// The string defines of the program, held by gc_Frontend. Names compare
// without regard to case and in full length.
// The matching define, else a shared define whose value is "MISSING".
CMenuStringDefine* FindStringDefine(const char* name);
// The matching define or null.
CMenuStringDefine* FindStringDefineNode(const char* name);
// The matching define's value; " " when none matches or the name is null.
const char* GetStringDefine(const char* name);
// A new define of that name put on the list.
CMenuStringDefine* AddStringDefine(const char* name);
