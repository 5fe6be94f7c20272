// A 3D model in a menu (object kind IMAGE3D): the model file "<image
// name>.DFF" of the archive folder "FRONTEND\MODELS", placed, turned and
// scaled in the menu scene, moved along a menu spline, its morph targets
// animated, its environment map and a light of its own aimed from other
// objects; drawn between the 2D passes of the overlay. Positions are menu
// scene units, angles degrees, times seconds.
#pragma once

#include <cstdint>

#include "platform/kit/rw_math.h"

#include "frontend/menu_object.h"

class CMenuSpline;
struct RpClump;
struct RpLight;
struct RwFrame;

class CMenuModel : public CMenuObject
{
public:
    CMenuModel();
    // Frees the environment frame, the light and its frame, and destroys
    // the model through the registry, resident or not.
    ~CMenuModel() override;

    // Loads the model when none is held (a model that cannot be loaded is
    // tried again at the next call) and places it at the stored position.
    void AllocateResources() override;
    // Destroys the model unless the object is resident.
    void FreeResources() override;
    // Leaves the 2D pass, draws the model with its light and environment
    // frame, and enters the 2D pass again; nothing while not visible.
    void Render() override;
    // One step along the spline, then the base update (whose result it
    // returns).
    bool Update(float dt) override;
    // Stores the position; the model goes there.
    void SetPosition(float x, float y, float z) override;
    // The model's orientation becomes the three turns, about its own x, y
    // and z axes in that order; the angles are not stored.
    void SetRotation3D(float x, float y, float z) override;
    // MORPHSPEED, ENVIROMENTMAP and BUMPMAP; every other command goes to
    // the base.
    int32_t ProcessCommand(int32_t code, const char* text, int32_t* position) override;

    // The model name is the object's image name.
    void SetModelName(const char* name) { SetImage(name); }
    void SetScale3D(float x, float y, float z);
    // The 16 words of a frame matrix: the position becomes its translation.
    void SetMatrix(const RwMatrix* matrix);
    // Travels the spline once every `seconds`, after `delay` seconds;
    // nothing without a spline, and refused (logged) for seconds of 0 or
    // less.
    void FollowSpline(float seconds, float delay);
    void StopSpline() { m_Following = false; }
    // Null detaches the spline and stops following it.
    void SetSpline(CMenuSpline* spline);
    CMenuSpline* GetSpline() const { return m_Spline; }
    // The model takes its environment-map direction from the object's
    // position.
    void SetEnvironmentLink(CMenuObject* object) { m_EnvironmentLink = object; }
    // The model is lit by a directional light of its own instead of the
    // front end's, made on the first link.
    void SetLightLink(CMenuObject* object);
    void ResetMorph();
    // Rate handed to the morph animation each frame while above 0.
    void SetMorphSpeed(float speed) { m_MorphSpeed = speed; }

    RpClump* GetClump() const { return m_Clump; }
    const RwV3d& GetModelPosition() const { return m_Position; }
    float GetMorphSpeed() const { return m_MorphSpeed; }
    RpLight* GetLight() const { return m_Light; }
    bool IsFollowing() const { return m_Following; }
    // The spline parameter 0..1 and the delay left (seconds).
    float GetSplineTime() const { return m_SplineTime; }
    float GetDelay() const { return m_Delay; }

private:
    void DestroyClump();
    // The environment frame looks from the model to the linked object.
    void AimEnvironmentFrame();

    RwV3d m_Position = {};
    RpClump* m_Clump = nullptr;
    float m_MorphSpeed = 0.0f;
    CMenuObject* m_LightLink = nullptr;
    RpLight* m_Light = nullptr;
    CMenuObject* m_EnvironmentLink = nullptr;
    RwFrame* m_EnvironmentFrame = nullptr;
    CMenuSpline* m_Spline = nullptr; // not owned
    float m_SecondsPerPass = 0.0f;
    float m_Delay = 0.0f;
    float m_SplineTime = 0.0f;
    bool m_Following = false;
};
