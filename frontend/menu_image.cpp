/*
 * Loads menu textures by name and finds them again for drawing. Both load methods record the name,
 * take the size from the raster and let go of the extra reference a read can add, so the caller
 * must have made the wanted dictionary current first. A non-zero width marks an image as loaded
 * and turns the next load into a dictionary look-up. GetTexture searches by name on each call, so
 * no texture pointer is stored that could outlive its dictionary.
 */
#include "frontend/menu_image.h"

#include <string>

#include "platform/kit/kit.h"
#include "platform/rt/rt.h"

#include "core/trace.h"
#include "frontend/menu_script_handler.h"
#include "frontend/menu_trace.h"

namespace
{

// The texture's size, when it has a raster.
bool TakeSize(RwTexture* texture, float* width, float* height)
{
    RwRaster* raster = texture ? RwTextureGetRaster(texture) : nullptr;
    if (!raster)
    {
        return false;
    }
    *width = static_cast<float>(RwRasterGetWidth(raster));
    *height = static_cast<float>(RwRasterGetHeight(raster));
    return true;
}

// Reading a texture by name adds a reference the image does not keep: the
// dictionary holds the texture. A texture read without a current dictionary
// has no holder and goes at once.
void DropReadReference(RwTexture* texture)
{
    // RwTextureDestroy lowers the count and frees at zero. A repeated read raises the count from 1
    // to 2 and this brings it back to 1; a count of 1 inside a dictionary is the dictionary's own
    // and stays.
    if (!RwTextureGetDictionary(texture) || RwTextureGetRefCount(texture) > 1)
    {
        RwTextureDestroy(texture);
    }
}

} // namespace

void CMenuImage::Load(const char* name)
{
    // The image path is engine-wide, so it is copied before being changed and put back at the end,
    // on failure too.
    const std::string savedPath = RwImageGetPath() ? RwImageGetPath() : "";
    if (m_Kind == MENU_IMAGE_COMPRESSED_SECOND)
    {
        char second[MENU_WORD_SIZE + 2];
        rt::FormatBounded(second, sizeof(second), "%sc", name ? name : "");
        SetName(second);
    }
    else
    {
        SetName(name);
    }
    const char* ownName = GetName() ? GetName() : "";
    RwTexture* texture = nullptr;
    bool read = false;
    RwTexDictionary* current = RwTexDictionaryGetCurrent();
    if (m_Width != 0.0f && current)
    {
        texture = RwTexDictionaryFindNamedTexture(current, ownName);
    }
    else
    {
        RwImageSetPath("frontend\\");
        texture = RwTextureRead(name ? name : "", nullptr);
        read = true;
    }
    if (texture)
    {
        RwTextureSetFilterMode(texture, rwFILTERMIPLINEAR);
        if (!TakeSize(texture, &m_Width, &m_Height))
        {
            Trace(0, TRACE_FRONTEND, "  FAILED to get menu texture raster %s\n", ownName);
        }
        // A look-up adds no reference, so dropping one after it would take the dictionary's.
        if (read)
        {
            DropReadReference(texture);
        }
    }
    else
    {
        Trace(0, TRACE_FRONTEND, "  FAILED to load menu texture %s\n", ownName);
    }
    RwImageSetPath(savedPath.c_str());
}

void CMenuImage::LoadWithMask(const char* name, const char* mask)
{
    SetName(name);
    RwTexture* texture = nullptr;
    bool read = false;
    RwTexDictionary* current = RwTexDictionaryGetCurrent();
    if (m_Width == 0.0f || !current)
    {
        // Unlike Load, this reads through whatever image path is already set.
        texture = RwTextureRead(name ? name : "", mask);
        read = true;
    }
    else
    {
        texture = RwTexDictionaryFindNamedTexture(current, name ? name : "");
    }
    const bool sized = texture && TakeSize(texture, &m_Width, &m_Height);
    // Without a raster the size is left unchanged, so an image that has never loaded reads again
    // next time.
    if (sized)
    {
        RwTextureSetFilterMode(texture, rwFILTERNEAREST);
    }
    if (texture && read)
    {
        DropReadReference(texture);
    }
    if (sized)
    {
        return;
    }
    Trace(0, TRACE_FRONTEND, "  FAILED to get menu texture raster %s:%s\n", name ? name : "",
          mask ? mask : "");
}

RwTexture* CMenuImage::GetTexture() const
{
    const char* name = GetName();
    if (!name)
    {
        return nullptr;
    }
    RwTexDictionary* first =
        m_Slot < 0 ? gc_Frontend.GetCurrentTexDictionary() : gc_Frontend.GetTexDictionary(m_Slot);
    if (first)
    {
        if (RwTexture* texture = RwTexDictionaryFindNamedTexture(first, name))
        {
            return texture;
        }
    }
    for (int32_t slot = 0; slot < MENU_TEX_SLOTS; ++slot)
    {
        RwTexDictionary* dictionary = gc_Frontend.GetTexDictionary(slot);
        RwTexture* texture = dictionary ? RwTexDictionaryFindNamedTexture(dictionary, name) : nullptr;
        if (texture)
        {
            gc_Frontend.UseTexDictionary(slot, false);
            return texture;
        }
    }
    return nullptr;
}
