// A named menu image: records a texture's name and pixel size and finds the
// texture again in the front end's texture dictionary slots whenever it is
// drawn. The dictionaries own the textures; an image never does.
#pragma once

#include <cstdint>

#include "frontend/menu_node.h"

struct RwTexture;

// Image kinds: plain, and the two images LOADCOMPRESSEDIMAGE makes (the
// second is named after the given name with "c" appended).
inline constexpr uint16_t MENU_IMAGE_PLAIN = 0;
inline constexpr uint16_t MENU_IMAGE_COMPRESSED = 1;
inline constexpr uint16_t MENU_IMAGE_COMPRESSED_SECOND = 2;

class CMenuImage : public CMenuNode
{
public:
    CMenuImage() : CMenuNode(MenuNodeType::Image) {}

    void SetSlot(int16_t slot) { m_Slot = slot; }
    void SetKind(uint16_t kind) { m_Kind = kind; }
    // An image with a size looks in the engine's current dictionary only;
    // a new one reads the texture from "frontend\" into that dictionary.
    void Load(const char* name);
    void LoadWithMask(const char* name, const char* mask);
    // From the image's slot (-1: the handler's current slot), else from the
    // first slot that holds it (which then becomes current); null when none.
    RwTexture* GetTexture() const;

    float m_Width = 0.0f; // texels; 0 until a texture was found
    float m_Height = 0.0f;
    int16_t m_Slot = -1;
    uint16_t m_Kind = MENU_IMAGE_PLAIN;
};
