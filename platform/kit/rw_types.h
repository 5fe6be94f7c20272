// The rendering kit's basic types: fixed-width numbers, colours, the object
// header every kit object starts with, and intrusive doubly linked lists.
// Every in-memory type of the kit is our own and 64-bit clean; file layouts
// are parsed field by field elsewhere, never read into these structures.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t RwInt8;
typedef uint8_t RwUInt8;
typedef int16_t RwInt16;
typedef uint16_t RwUInt16;
typedef int32_t RwInt32;
typedef uint32_t RwUInt32;
typedef int64_t RwInt64;
typedef uint64_t RwUInt64;
typedef float RwReal;
typedef char RwChar;
// A 32-bit truth value: 0 is false, anything else true.
typedef int32_t RwBool;

// Colour with 8-bit channels (0..255).
struct RwRGBA
{
    RwUInt8 red;
    RwUInt8 green;
    RwUInt8 blue;
    RwUInt8 alpha;
};

// Colour with real channels, nominally 0..1.
struct RwRGBAReal
{
    RwReal red;
    RwReal green;
    RwReal blue;
    RwReal alpha;
};

// Object type codes kept in RwObject::type.
enum RwObjectType : RwUInt8
{
    rwFRAME = 0,
    rpATOMIC = 1,
    rpCLUMP = 2,
    rpLIGHT = 3,
    rwCAMERA = 4,
    rpWORLD = 7,
};

// The header every kit object starts with. For objects that hang on a frame
// (atomics, lights, cameras) parent is that frame; for frames it is unused.
struct RwObject
{
    RwUInt8 type;
    RwUInt8 subType;
    RwUInt8 flags;
    RwUInt8 privateFlags;
    void* parent;
};

// Intrusive circular list: a list is a terminator link; an empty list's
// terminator points at itself. A link belongs to at most one list.
struct RwLLLink
{
    RwLLLink* next;
    RwLLLink* prev;
};

struct RwLinkList
{
    RwLLLink link;
};

inline void rwLinkListInitialize(RwLinkList* list)
{
    list->link.next = list->link.prev = &list->link;
}
inline bool rwLinkListEmpty(const RwLinkList* list)
{
    return list->link.next == &list->link;
}
inline RwLLLink* rwLinkListGetFirstLLLink(RwLinkList* list)
{
    return list->link.next;
}
inline RwLLLink* rwLinkListGetTerminator(RwLinkList* list)
{
    return &list->link;
}
// Inserts at the head of the list.
inline void rwLinkListAddLLLink(RwLinkList* list, RwLLLink* link)
{
    link->next = list->link.next;
    link->prev = &list->link;
    list->link.next->prev = link;
    list->link.next = link;
}
// Unlinks from whatever list holds it; the link then points at itself.
inline void rwLinkListRemoveLLLink(RwLLLink* link)
{
    link->prev->next = link->next;
    link->next->prev = link->prev;
    link->next = link->prev = link;
}
inline void rwLLLinkInitialize(RwLLLink* link)
{
    link->next = link->prev = link;
}
inline bool rwLLLinkAttached(const RwLLLink* link)
{
    return link->next != link;
}
// The structure of the given type whose member holds the link.
#define rwLLLinkGetData(link, type, member)                                                                  \
    (reinterpret_cast<type*>(reinterpret_cast<RwUInt8*>(link) - offsetof(type, member)))
