// A country's flag waving on its pole in a menu (object kind ANIMATEDFLAG):
// the waving cloth the arenas use, showing the flag atlas cell whose number
// is the object's image name ("7", "12B" and "7X" read as 7, 12 and 7; a
// name without leading digits as 0). Position commands place the pole's
// foot in the front end's 3D space; the colour tints the cloth.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/menu_object.h"

class CFlagCloth;

class CMenuAnimatedFlag : public CMenuObject
{
public:
    // Pole foot at (0, 0, -15); length factor 2, flag height 1, pole height 2.
    CMenuAnimatedFlag();
    ~CMenuAnimatedFlag() override;

    // Loads the atlas and pole pictures and builds the cell of the image
    // name, placed at the position, wave amplitude 0.1, tinted with the
    // object's first corner colour. Nothing is released at page exit.
    void AllocateResources() override;
    void FreeResources() override {}
    // Inside the 2D pass: the pass is left around the cloth (the pole is not
    // drawn). Nothing while hidden.
    void Render() override;
    // The flag shows the new cell at once, in the object's colour.
    void SetImage(const char* name) override;
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    // The pole's foot; the cloth hangs from (x, y + 1, z).
    void SetPosition(float x, float y, float z) override;

    const CFlagCloth& GetCloth() const { return *m_Flag; }
    // The cell an image name shows.
    static int32_t CellOfName(const char* name);

private:
    void ApplyColour();

    std::unique_ptr<CFlagCloth> m_Flag;
    float m_Position[3] = {0.0f, 0.0f, -15.0f};
};
