// Material effects: a material may be drawn with an environment map
// (reflection), a bump map, both, or a second texture blended over its own.
// Atomics and world sectors say whether their materials' effects are drawn.
#pragma once

#include "platform/kit/atomic.h"
#include "platform/kit/world.h"

struct RwTexture;

// Effect types of a material (and the slot types they use).
enum RpMatFXMaterialFlags : RwInt32
{
    rpMATFXEFFECTNULL = 0,
    rpMATFXEFFECTBUMPMAP = 1,    // slot 0 bump map
    rpMATFXEFFECTENVMAP = 2,     // slot 0 environment map
    rpMATFXEFFECTBUMPENVMAP = 3, // slot 0 bump map, slot 1 environment map
    rpMATFXEFFECTDUAL = 4,       // slot 0 dual texture
    rpMATFXEFFECTMAX = 5,
};

struct RpMatFXBumpMapData
{
    RwFrame* frame;           // the light direction's frame; null for the camera's
    RwTexture* bumpedTexture; // the material's texture the bumps shade (a reference)
    RwTexture* bumpTexture;   // the height map (a reference)
    RwReal coef;              // strength
    RwReal invBumpWidth;      // 1 / width of the bumped texture's raster
};

struct RpMatFXEnvMapData
{
    RwFrame* frame;     // the frame the reflection is seen from; null for the camera's
    RwTexture* texture; // a reference
    RwReal coef;        // strength, 0..1
    RwBool useFrameBufferAlpha;
};

struct RpMatFXDualData
{
    RwTexture* texture;   // a reference
    RwInt32 srcBlendMode; // the kit's blend factors (RwBlendFunction)
    RwInt32 dstBlendMode;
};

// One effect slot: the data of its type.
struct RpMatFXEffectSlot
{
    RpMatFXBumpMapData bump;
    RpMatFXEnvMapData env;
    RpMatFXDualData dual;
    RwInt32 effectType; // rpMATFXEFFECTBUMPMAP, ENVMAP, DUAL or NULL
};

// The effect data of a material (made when first needed, owned by it).
struct RpMatFXMaterialData
{
    RpMatFXEffectSlot slots[2];
    RwInt32 flags; // RpMatFXMaterialFlags
};

// Sets the material's effect type (0..4). Type 0, or a type other than the
// current non-zero one, first clears the old effect data (releasing its
// textures); the slots then take the type's slot types, a new dual texture
// blending source alpha over inverse source alpha. Null for another type.
RpMaterial* RpMatFXMaterialSetEffects(RpMaterial* material, RwInt32 flags);
RwInt32 RpMatFXMaterialGetEffects(const RpMaterial* material);
// The material's effect data, null when it has none. Readers of the effect
// data fill slots through the second form.
const RpMatFXMaterialData* RpMatFXMaterialGetData(const RpMaterial* material);
RpMatFXMaterialData* RpMatFXMaterialGetData(RpMaterial* material);

// Setters find the slot of their kind (null when the material has none);
// texture setters take their own reference and drop the old one.
// The bump map: the bumped texture becomes the material's own texture, the
// bump texture the height map given.
RpMaterial* RpMatFXMaterialSetBumpMapTexture(RpMaterial* material, RwTexture* texture);
RpMaterial* RpMatFXMaterialSetBumpMapFrame(RpMaterial* material, RwFrame* frame);
RpMaterial* RpMatFXMaterialSetBumpMapCoefficient(RpMaterial* material, RwReal coef);
RwTexture* RpMatFXMaterialGetBumpMapTexture(const RpMaterial* material);
RwTexture* RpMatFXMaterialGetBumpMapBumpedTexture(const RpMaterial* material);
RwReal RpMatFXMaterialGetBumpMapCoefficient(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetEnvMapTexture(RpMaterial* material, RwTexture* texture);
RpMaterial* RpMatFXMaterialSetEnvMapFrame(RpMaterial* material, RwFrame* frame);
RpMaterial* RpMatFXMaterialSetEnvMapCoefficient(RpMaterial* material, RwReal coef);
RpMaterial* RpMatFXMaterialSetEnvMapFrameBufferAlpha(RpMaterial* material, RwBool useFrameBufferAlpha);
RwTexture* RpMatFXMaterialGetEnvMapTexture(const RpMaterial* material);
RwFrame* RpMatFXMaterialGetEnvMapFrame(const RpMaterial* material);
RwReal RpMatFXMaterialGetEnvMapCoefficient(const RpMaterial* material);
RwBool RpMatFXMaterialGetEnvMapFrameBufferAlpha(const RpMaterial* material);
RpMaterial* RpMatFXMaterialSetDualTexture(RpMaterial* material, RwTexture* texture);
RpMaterial* RpMatFXMaterialSetDualBlendModes(RpMaterial* material, RwInt32 srcBlendMode,
                                             RwInt32 dstBlendMode);
RwTexture* RpMatFXMaterialGetDualTexture(const RpMaterial* material);
const RpMaterial* RpMatFXMaterialGetDualBlendModes(const RpMaterial* material, RwInt32* srcBlendMode,
                                                   RwInt32* dstBlendMode);

// Turns the drawing of the materials' effects on for the atomic or the
// world sector (an atomic without a pipeline of its own gets the effects
// pipeline).
RpAtomic* RpMatFXAtomicEnableEffects(RpAtomic* atomic);
RwBool RpMatFXAtomicQueryEffects(const RpAtomic* atomic);
RpWorldSector* RpMatFXWorldSectorEnableEffects(RpWorldSector* sector);
RwBool RpMatFXWorldSectorQueryEffects(const RpWorldSector* sector);

// Attaches the plug-in (engine, material, atomic and world-sector data).
// Call between RwEngineInit and RwEngineOpen, after RpWorldPluginAttach.
RwBool RpMatFXPluginAttach();
