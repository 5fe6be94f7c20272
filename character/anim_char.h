// The animated character: the base of every person on court (players,
// officials, the menus' player model). It shows one character of a character
// file as a skinned model on a bone hierarchy, plays the file's sequences on
// four cross-fading channels, follows their root motion or a spline path,
// holds a prop (a racket or a trophy), holds and throws the ball at the
// moments its sequences name, records itself for replays and draws itself
// with per-material texture substitution.
//
// Court space: metres, y up; headings in degrees about +y, heading h faces
// (sin h, 0, cos h), kept in [-180, 180]; the value 9999 given to an angle
// setter leaves the angle alone. Times in seconds. Main thread only.
//
// Sources by topic: anim_char.cpp (model, sequences), anim_char_process.cpp
// (the frame step and blending), anim_char_placement.cpp (position, turning,
// bones, racket), anim_char_render.cpp (drawing), anim_char_shadow.cpp
// (texture shadows), anim_char_replay.cpp (recording and playback).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit/kit.h"

#include "assets/character_data.h"
#include "character/anim_channel.h"

class CBall;
class CCharFile;
class CCharShadow;
class CCharTexDictionary;
class CReplay;
class CSequenceData;
struct CReplayPacket;
struct CReplaySnapshot;

inline constexpr int32_t ANIMCHAR_NUM_CHANNELS = 4;
inline constexpr int32_t ANIMCHAR_NUM_TEXTURE_SETS = 3;
// The heading value that leaves an angle unchanged.
inline constexpr float ANIMCHAR_KEEP_ANGLE = 9999.0f;
// Movement speed easing, m/s per second.
inline constexpr float ANIMCHAR_ACCELERATION = 26.821667f;
inline constexpr float ANIMCHAR_DECELERATION = -13.410833f;
// Degrees a second of a turn that has no time left.
inline constexpr float ANIMCHAR_TURN_RATE = 720.0f;
// Bones the character's code names.
inline constexpr int32_t BONE_ROOT = 1000;
inline constexpr int32_t BONE_HEAD = 1001;
inline constexpr int32_t BONE_SECOND_HAND = 1004;
inline constexpr int32_t BONE_BALL_HAND = 1005;
inline constexpr int32_t BONE_BODY = 1045;
inline constexpr int32_t BONE_RACKET_HAND = 1058;
inline constexpr int32_t BONE_RACKET_HEAD = 1061;
// Texture shadows a character casts at most (one per court light).
inline constexpr int32_t ANIMCHAR_MAX_SHADOWS = 10;
// Detail levels of a character's model: its own, medium and low.
inline constexpr int32_t ANIMCHAR_DETAIL_LEVELS = 3;
// Below these heights on the picture (pixels of the camera's raster, for a
// figure 1.8 m tall) the medium and the low level are drawn; a level is left
// again only a tenth above its height, so that a character at the edge does
// not flicker between two.
inline constexpr float ANIMCHAR_DETAIL_MEDIUM_PIXELS = 240.0f;
inline constexpr float ANIMCHAR_DETAIL_LOW_PIXELS = 120.0f;
// Vertices of the skeleton display's shared buffer (108000 bytes).
inline constexpr int32_t ANIMCHAR_SKELETON_VERTICES = 3000;

enum class EAnimPlayMode : int32_t
{
    Stopped = 0,
    Forward = 1,
    Backward = 2,
};

enum class EHeldProp : int32_t
{
    Racket = 0,   // in the racket hand
    TwoHands = 1, // between both hands (the trophy)
};

// The frames hung on bones, in the order they are hung.
enum EAttachFrame : int32_t
{
    ATTACH_BODY = 0,    // GetRootHeading
    ATTACH_HEAD,        // the base look-at, the facial sub-hierarchy
    ATTACH_THIRD,       // for the derived classes
    ATTACH_BALL_HAND,   // the ball in hand, the two-handed prop
    ATTACH_SECOND_HAND, // the two-handed prop
    ATTACH_RACKET_HAND, // the racket, the racket points
    ATTACH_RACKET_HEAD, // the racket points
    ATTACH_COLLISION_0, // read by the ball's collision test and the derived classes
    ATTACH_COLLISION_1,
    ATTACH_COLLISION_2,
    ATTACH_NUM_FRAMES
};

// The bone of each attachment frame.
inline constexpr std::array<int32_t, ATTACH_NUM_FRAMES> ATTACH_FRAME_BONES = {
    BONE_BODY,        BONE_HEAD,        1095, BONE_BALL_HAND, BONE_SECOND_HAND,
    BONE_RACKET_HAND, BONE_RACKET_HEAD, 1024, 1078,           1040,
};

class CAnimChar
{
public:
    // The argument is not used.
    explicit CAnimChar(int32_t unused = 0);
    // Calls Destroy.
    virtual ~CAnimChar();
    CAnimChar(const CAnimChar&) = delete;
    CAnimChar& operator=(const CAnimChar&) = delete;

    // The operations a derived class may replace.
    // Re-initialises every active channel from its own settings (weights
    // restart at 0, second sequences are dropped), then UpdatePosition.
    virtual void ResetChannels();
    // Facing direction (degrees); the stored direction and its unit vector.
    virtual void SetDirection(float degrees);
    // Writes rotation, position plus world offset and scale into the model's
    // frame.
    virtual void UpdatePosition();
    // The ball held or released by the current sequence: true with the
    // ball's position and, in the step that ends a hold, its release
    // velocity (m/s; zero while it stays in the hand). force ignores the
    // sequence's ball-window flag.
    virtual bool GetBallPos(RwV3d* position, RwV3d* velocity, bool force);
    // A short slide spread over `time` seconds; the offset's y is cleared in
    // the caller's vector; offsets of 2 m or more are ignored.
    virtual void Slide(float time, RwV3d* offset);
    // Callbacks of the frame step; the base ones do nothing and return false.
    virtual bool OnSequenceEvent(int32_t event, CSequenceData* sequence);
    virtual bool OnAnimTrigger(float time);
    virtual bool OnEndOfSequence(int32_t sequence);
    // True lets the facial animation wrap round; false leaves its time past
    // the end (asked again next step).
    virtual bool OnEndOfFacialAnim(int32_t facialSequence);
    // Base: look heading and pitch from the head frame's up axis; false
    // without a head bone. The argument is the derived classes'.
    virtual bool UpdateLookAt(const RwV3d* target);
    virtual void OnEndOfSpline(RpSpline* spline);
    virtual const char* GetName() const;

    // The model.
    // Selects a character of the file by name (an unknown name selects the
    // last character, with a log line) or index (at or past the count: 0;
    // negative: the last). A new index releases the current model and
    // builds the new one, or queues its loading; Process builds it once
    // loaded. Nothing without a file or characters.
    void SetCharacter(const char* name);
    void SetCharacter(int32_t index);
    // Builds the chosen character's instance when its model is loaded.
    void BuildCharacter();
    // Lower detail levels of the model: characters of the same file, on the
    // same skeleton, whose bodies are drawn in place of the model's while
    // the character looks small on the picture (medium below
    // ANIMCHAR_DETAIL_MEDIUM_PIXELS tall, low below ANIMCHAR_DETAIL_LOW_PIXELS).
    // Null, an unknown name, or a character not loaded when the model is
    // built leaves that level out; without levels the model is drawn as it
    // is. Taken at the next build.
    void SetDetailCharacters(const char* medium, const char* low);
    // The detail level the body was drawn at last: 0 the model's own, 1
    // medium, 2 low.
    int32_t GetDetailLevel() const;
    bool HasModel() const { return m_AtomicCount != 0; }
    // Releases the model instance (atomics, material slot list).
    void DestroyAtomic();
    // Releases everything the character made; callable any number of times.
    void Destroy();
    // The held prop becomes a private clone of the clump (null: none).
    void SetHeldClump(RpClump* clump, EHeldProp kind);
    // Texture-set slot 0..2 (others ignored).
    void SetTextureSet(int32_t set);

    // Sequences; each works on the current channel (the newest of the ring).
    // Opens a channel playing the sequence from startTime, its speed the
    // sequence's time scale x speedFactor, faded in over blendTime; range
    // start and end of 0 take the sequence's own. An invalid sequence
    // freezes the current channel instead. Always true.
    bool SetAnim(int32_t sequence, float startTime, float speedFactor, float blendTime, float rangeStart,
                 float rangeEnd);
    void AddAnim(int32_t sequence, float ratio);
    // The current channel plays another sequence at once, without blending.
    void ReplaceAnim(int32_t sequence);
    void SetSkelBlendRatio(float ratio);
    // Keeps only the current channel, frozen, with weight 1.
    void SetStaticBlend();
    void Play(EAnimPlayMode mode);
    void Stop();
    // The current channel's speed = its sequence's time scale x factor.
    void SetSpeed(float factor);
    // While stopped: plays forward or backward to `time` in one step (events
    // and callbacks fire), then stops.
    void SetCurrentTime(float time);
    float GetCurrentTime() const;
    // The current channel's record index 0..3, -1 when the ring is empty.
    int32_t GetCurrentChannel() const;
    // The current channel's sequence record; null when none or invalid.
    CSequenceData* GetSequenceData() const;
    // For a stroke (kind 2): true from its contact moment on, or with
    // `window` within 0.09 s x time scale of it.
    bool AtPerfectShot(bool window) const;
    // OnAnimTrigger is called once when the current channel's time reaches
    // `time`; SetAnim disarms it.
    void SetTriggerTime(float time) { m_TriggerTime = time; }
    // Plays a facial sequence on the head (-1 clears it): false for an
    // invalid sequence or a model without a head bone.
    bool SetFacialAnim(int32_t sequence, float speed, float time);
    // Movement speed and its target at once (m/s).
    void SetMoveSpeed(float speed);
    // The held prop's tilt (degrees about its x axis) eases to `target` over
    // `time` seconds, then swings back to 0 over 0.3 s.
    void SetHeldClumpTilt(float target, float time);

    // The frame step: true when the animation part ran (playing, with a
    // channel).
    bool Process(float dt);
    // Copies a pose between hierarchies by node ID (by index when their node
    // counts match).
    static void CopyPoseByNodeID(RpHAnimHierarchy* out, RpHAnimHierarchy* in);
    // Fills missing channel hierarchies and poses every channel of the ring
    // again from its settings.
    void SetupChannelHierarchies();

    // Placement.
    void SetPosition(float x, float y, float z);
    void SetPosition(const RwV3d& position);
    // A move of (x, z) metres in the character's own frame.
    void MoveAt(float x, float z);
    const RwV3d* GetPosition() const { return &m_Position; }
    RwFrame* GetFrame() const { return m_pRootFrame; }
    // Follows the spline at `speed` m/s (way 1 forward, -1 backward); a
    // spline without length or a speed of 0 ends at once (OnEndOfSpline).
    void FollowSpline(RpSpline* spline, float speed, int32_t way);
    void SetCurrentRotation(float degrees);
    // The rotation to turn toward; turnTime 0 turns at 720 degrees a second.
    void SetTargetRotation(float degrees, float turnTime);
    void SetRotationOffset(float degrees) { m_RotationOffset = degrees; }
    // The body bone's heading while a channel plays, else the rotation.
    float GetRootHeading() const;
    // Hangs the frame of `slot` on the bone; false when the skin hierarchy
    // has no such bone (the frame is made all the same).
    bool AttachFrameToBone(EAttachFrame slot, int32_t boneId);
    // The world position of the bone a frame hangs on (of the frame itself
    // when it hangs on nothing).
    static void GetBoneFramePos(RwV3d* out, RwFrame* frame);
    RwFrame* GetAttachFrame(EAttachFrame slot) const { return m_pAttachFrames[slot]; }
    // Points on the racket: 0.46 m and 0.68 m from the racket hand toward
    // the racket head; the face point 0.15 m along the racket head's at
    // axis, forward when `side` is set.
    void GetRacketPoint(RwV3d* out) const;
    void GetRacketTipPoint(RwV3d* out) const;
    void GetRacketFacePoint(RwV3d* out, bool side) const;
    // Puts the held prop in the hands.
    void PlaceHeldClump();
    // The point position + (dx, dy, dz) on the 640 x 448 virtual screen
    // (camera space when it lies behind the camera).
    void GetScreenPosition(RwV3d* out, float dx, float dy, float dz) const;

    // Drawing.
    void Render();
    // Debug: a line from every frame of the model to its parent.
    void DrawSkeleton();

    // Texture shadows. BuildCharacter makes one per court light when a
    // texture shadow is wanted and none is made.
    // The first call builds the copy the shadows render: a private world
    // holding a clone of the first atomic of the file's "shadow" character
    // (of `atomic` when the file has no such character; none, logged, when
    // that character has no atomic) on its own clone of the character's
    // frames and skeleton, with a copy of the held prop (kind Racket: the
    // application's racket-shadow model, else its racket model). Every call
    // then adds a shadow for the light while fewer than ANIMCHAR_MAX_SHADOWS
    // exist. A copy that cannot be built leaves nothing behind.
    void InitTextureShadow(RpAtomic* atomic, RpLight* light, int32_t rasterSize);
    // Destroys the shadows and the copy; none made afterwards.
    void ReleaseTextureShadow();
    // Poses the copy like the given hierarchy (while a shadow is made) and
    // places the copy's prop.
    void UpdateShadowPose(RpHAnimHierarchy* hierarchy);
    // Renews every shadow when the character moved or turned since the last
    // renewal: its intensity, and its texture when the copy's pose or the
    // character's place differs from those the textures were last rendered
    // from (a character standing still keeps its textures).
    void UpdateShadows();
    // Lays every shadow on the ground; nothing without a model.
    void RenderShadow();

    // Replay.
    // Recording on; a first record takes `size` bytes (49152 for 0).
    void StartRecording(int32_t size);
    void RestartRecording() { StartRecording(0); }
    void RecordSnapshot();
    void RecordEndOfReplay();
    void BeginReplay();
    // The time of the oldest snapshot; the application clock without one.
    float GetFirstSnapshotTime();
    void SeekReplay(float time);
    // Plays the record forward by dt; false once it has run out.
    bool ProcessReplay(float dt);
    void ApplyReplayPacket(const CReplaySnapshot& snapshot);
    CReplay* GetReplay() const { return m_pReplay.get(); }

    float m_StepRate = 0.0f;   // 1 / dt of the last step
    int32_t m_HitterIndex = 0; // handed to CBall::Launch when the ball is thrown
    CBall* m_pBall = nullptr;  // the ball this character holds and throws
    float m_RotationOffset = 0.0f;
    bool m_RootMotionSuppressed = false; // Process leaves root motion and spline paths out
    bool m_ShadowDirty = false;
    float m_PropTilt = 0.0f; // degrees
    float m_PropTiltTarget = 0.0f;
    float m_PropTiltTime = 0.0f; // seconds left
    EHeldProp m_HeldPropKind = EHeldProp::Racket;
    int32_t m_TextureSet = 0;
    int32_t m_LookMode = 0; // 0 none; the officials use 1 the ball, 4 a character
    bool m_LookTargetSet = false;
    RwV3d m_LookTarget = {};
    float m_LookHeading = 0.0f;
    float m_LookPitch = 0.0f;
    RwFrame* m_pRootFrame = nullptr; // the clone of the character's frames the atomics hang on
    RwV3d m_SlideOffset = {};
    float m_SlideTime = 0.0f;
    RwV3d m_Scale = {1.0f, 1.0f, 1.0f};
    bool m_Recording = false;
    bool m_Replaying = false;
    std::unique_ptr<CReplay> m_pReplay;
    float m_ReplayClock = 0.0f;
    bool m_TextureShadowMade = false;
    bool m_TextureShadowWanted = false;                  // set by the owner before the model is built
    std::vector<std::unique_ptr<CCharShadow>> m_Shadows; // one per court light
    RpWorld* m_pShadowWorld = nullptr;                   // where the copy stands, at (2, 0, 2)
    RpAtomic* m_pShadowAtomic = nullptr;                 // the copy, on its own clone of the frames
    RpHAnimHierarchy* m_pShadowHierarchy = nullptr;      // the copy's skeleton
    RpClump* m_pShadowPropClump = nullptr;               // the copy's prop
    RwFrame* m_pShadowPropFrames[2] = {};                // on the copy's racket hand and ball hand
    // What the shadows' textures were last rendered from: the copy's bones,
    // then the character's frame, then the prop's tilt in the first word;
    // empty until the first render.
    std::vector<RwMatrix> m_ShadowPose;
    RpClump* m_pHeldClump = nullptr; // a private clone
    bool m_DebugPaths[2] = {};       // draw the root-motion path at the ground, at its own height
    RpSpline* m_pSpline = nullptr;   // the spline path followed, not owned
    float m_SplineSpeed = 0.0f;      // 1 forward, -1 backward
    float m_SplineDuration = 0.0f;   // seconds
    float m_SplineElapsed = 0.0f;
    RwV3d m_SplineOffset = {};
    CAnimChannel m_Channels[ANIMCHAR_NUM_CHANNELS];
    int32_t m_RingFirst = 0;
    int32_t m_RingCount = 0; // 0..4
    RpHAnimHierarchy* m_pBindPoseHierarchy = nullptr;
    RpHAnimHierarchy* m_pSkinHierarchy = nullptr;
    RpHAnimHierarchy* m_pBlendHierarchies[2] = {}; // A and B
    RpHAnimHierarchy* m_pFacialHierarchy = nullptr;
    RpHAnimAnimation* m_pFacialAnimation = nullptr;
    int32_t m_FacialSequence = -1;
    float m_FacialSpeed = 1.0f;
    float m_FacialTime = 0.0f;
    float m_MoveSpeed = 0.0f; // m/s
    float m_TargetMoveSpeed = 0.0f;
    float m_Acceleration = ANIMCHAR_ACCELERATION;
    float m_Deceleration = ANIMCHAR_DECELERATION;
    bool m_ApplyMotionVector = true;
    RwV3d m_Position = {};
    float m_CurrentRotation = 0.0f;
    float m_TargetRotation = 0.0f;
    float m_TurnTimeLeft = 0.0f;
    float m_Direction = 0.0f;
    RwV3d m_DirectionVector = {0.0f, 0.0f, 1.0f};
    CCharFile* m_pCharFile = nullptr;
    int32_t m_AtomicCount = 0;
    std::vector<RpAtomic*> m_Atomics;
    RwFrame* m_pAttachFrames[ATTACH_NUM_FRAMES] = {};
    int32_t m_CharacterIndex = -1; // -1 none chosen
    int32_t m_LastSequence = -1;
    EAnimPlayMode m_PlayMode = EAnimPlayMode::Stopped;
    bool m_Blending = false;
    bool m_Loop = true;
    bool m_BounceAtEnd = false;
    bool m_Playing = false;
    bool m_WasPlaying = false;
    bool m_AnimationSet = false;
    RwV3d m_WorldOffset = {}; // added to the position where the model is drawn
    float m_TriggerTime = -1.0f;
    CCharTexDictionary* m_pTextureSets[ANIMCHAR_NUM_TEXTURE_SETS] = {};
    // Texture-part slot of each material of the model, in atomic and
    // material order (CCharFile::GetCharMaterialSlots).
    bool m_HasMaterialSlots = false;
    std::array<uint32_t, CHAR_MAX_MATERIAL_SLOTS> m_MaterialSlots = {}; // 96 bytes
    int32_t m_MaterialSlotCount = 0;
    int32_t m_MaterialCounter = 0; // materials visited by the current draw
    // Detail levels 1 (medium) and 2 (low): the character they come from
    // (-1 none) and, while the model is built with it, the material slots of
    // its body.
    struct CDetailLevel
    {
        int32_t m_Character = -1;
        bool m_InUse = false;
        std::array<uint32_t, CHAR_MAX_MATERIAL_SLOTS> m_Slots = {};
        int32_t m_SlotCount = 0;
    };
    std::array<CDetailLevel, ANIMCHAR_DETAIL_LEVELS - 1> m_DetailLevels;

protected:
    // Channel k of the ring (0 the oldest).
    CAnimChannel& RingChannel(int32_t k) { return m_Channels[(m_RingFirst + k) % ANIMCHAR_NUM_CHANNELS]; }
    CAnimChannel* CurrentChannel();
    const CAnimChannel* CurrentChannel() const;
    RpAtomic* FirstAtomic() const { return m_Atomics.empty() ? nullptr : m_Atomics[0]; }
    // Hangs the frame on the hierarchy's bone; false without the bone.
    static bool HangFrameOnBone(RpHAnimHierarchy* hierarchy, RwFrame* frame, int32_t boneId);
    // A racket's frame on the hand: tilted about its x axis by `tilt`
    // degrees and moved to the grip.
    static void HangRacket(RwFrame* prop, RwFrame* hand, float tilt);
    // A two-handed prop from the hand toward `toward` (world positions),
    // scaled by `scale`; hands that coincide or lie one above the other
    // leave its matrix alone.
    static void AimTwoHanded(RwFrame* prop, const RwV3d& hand, const RwV3d& toward, const RwV3d& scale);
    // The attachment frame when it hangs on its bone, else null.
    RwFrame* AttachedFrame(EAttachFrame slot) const
    {
        RwFrame* frame = m_pAttachFrames[slot];
        return frame && RwFrameGetParent(frame) ? frame : nullptr;
    }

private:
    void AdvanceChannel(int32_t k, float dt);
    void UpdateWeights(float dt);
    // The blend cascade into A, then the skin hierarchy posed from it.
    void PoseFromChannels();
    void StepFacial(float dt);
    void StepSlide(float dt);
    void StepSplinePath(float dt);
    void StepRootMotion(float dt);
    void StepBallInHand();
    // The spline path's point at the current elapsed time.
    RwV3d SplinePathPoint() const;
    void RenderAtomic(RpAtomic* atomic);
    // Gives the body its detail levels' geometries (see SetDetailCharacters).
    void AttachDetailLevels();
    void RenderDebugPath(bool atOwnHeight);
    void ApplyReplayCommand(const CReplayPacket& packet);
    // The shadow world with the copy; false (nothing left behind) when it
    // cannot be built.
    bool MakeShadowCopy(RpAtomic* atomic);
    // Whether the pose the shadows would render now differs from the one
    // they were last rendered from; it is kept for the next time.
    bool TakeShadowPose();
    // The copy's prop; none when there is nothing to copy.
    void MakeShadowProp();
    void DestroyShadowCopy();

    int32_t m_QueueId = 0; // this character's entry in the load queue
};
