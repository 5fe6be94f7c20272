// Screens 5 and 11, the globes of the front end. Screen 5 (CUSTOM3), the
// country globe: the player moves a highlight over sixteen countries in two
// columns beside a 3D globe, which turns to the chosen country; details zoom
// into a close-up of its court, and confirming hands the court to the game
// (COURTNAME, COURTCOUNTRY) and opens the page's next page. Screen 11
// (CUSTOM9), the court globe: aimed by the scripts (MOVE 1) at the court
// COURTID, it turns there, spins two selector models, shows the court's facts
// and pulses the colour of FLASHER. Both only move and fill the objects of
// their page.
#pragma once

#include <cstdint>

#include "frontend/custom_screen.h"

class CMenuSelector;

// The globe's motion, kept by the screen's object across page changes.
struct GlobeState
{
    float targetX = 0.0f, targetY = 0.0f;   // degrees about the model's x and y axes
    float currentX = 0.0f, currentY = 0.0f; // shown
    float stepX = 0.0f, stepY = 0.0f;       // per frame; 0 once the axis has arrived
    float cloudPhase = 0.0f;                // +0.1 a frame
    float zoomTarget = 0.4f, zoom = 0.4f;   // field of view; 0.4 the whole globe
    float stadiumSpin = 0.0f;               // degrees about z
    float stadiumDepth = -2.5f;             // z of the stadium model, rises to 0
    float pictureFade = 0.0f;               // 0..1
    float ringRadius = 10.0f;               // 10 down to 0
    float markerX = 0.0f, markerY = 0.0f;   // virtual screen
};

// The whole-globe field of view.
inline constexpr float GLOBE_WORLD_ZOOM = 0.4f;

// One frame of an axis turning: current moves by step toward target and
// stops exactly on it (step then 0). True when the axis was not yet there.
bool StepGlobeAxis(float* current, float target, float* step);

// What the court globe keeps for the whole program: the spin of its two
// selector models, and its flasher, whose colour runs between (128, 60, 21)
// and (234, 166, 127) in steps of 4 a frame.
struct CourtGlobeShared
{
    int32_t selectorSpin = 0; // whole degrees 0..359
    int32_t flashRed = 234;
    int32_t flashGreen = 166;
    int32_t flashBlue = 127;
    int32_t flashDelta = 4;
    // One frame of the flasher.
    void StepFlasher();
};
CourtGlobeShared& GetCourtGlobeShared();

class CCountryGlobeScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    void OnActivate() override;
    void Update() override;
    void OnSelect() override;
    void OnSquare() override;
    void OnCircle() override;
    void OnUp() override;
    void OnDown() override;
    void OnLeft() override;
    void OnRight() override;

    const GlobeState& GetState() const { return m_Globe; }
    // The item change: the highlight moves by delta within 0..15 and the
    // globe, court picture and marker aim at the new item.
    void MoveCountrySelection(int32_t delta);

private:
    CMenuSelector* Selector();
    // The selector's choice, -1 without selector or choice.
    int32_t CurrentItem();
    bool InCloseUp() const { return m_Globe.zoomTarget != GLOBE_WORLD_ZOOM; }
    void NudgeMarker(float dx, float dy);

    GlobeState m_Globe;
};

class CCourtGlobeScreen : public CCustomScreen
{
public:
    using CCustomScreen::CCustomScreen;

    void Update() override;

    const GlobeState& GetState() const { return m_Globe; }

private:
    GlobeState m_Globe;
};
