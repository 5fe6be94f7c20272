// The game's one sound interface (`gc_Sound`): samples by id with an
// optional delay, channel, volume and pan; samples at a court position; menu
// samples; commentary; the music and crowd streams; the looping ambient
// crowd; volume slides; stops; and the six audio settings. It keeps its own
// view of the 48 console channels and hands every concrete play, stop and
// volume change to the PC back end (the SOUND_ functions). Main thread only.
//
// Units: volumes are 0..255 (255 full; -1 asks for the channel's or
// category's volume); the back end takes levels 0..16383 per side, level =
// truncate(volume x 64.247). Pans run -1.0 (left) .. +1.0 (right); -2.0 means
// no pan. Pitches are console units (4096 = 48000 Hz); -1 asks for the
// default, values outside 1..3999 are taken as Hz.
#pragma once

#include <cstdint>

inline constexpr int SOUND_MANAGER_CHANNELS = 48;
inline constexpr uint16_t SOUND_NO_LINKED_CHANNEL = 65535;
// The umpire's calls of the players' names follow the effects in the
// sample list: announcer id a is called as sample SOUND_NAME_CALL_FIRST +
// 2a for a human player and the id after it for a computer player. They
// play on the speech channel, like the umpire's other calls.
inline constexpr int32_t SOUND_NAME_CALL_FIRST = 117;
inline constexpr int32_t SOUND_NAME_CALL_COUNT = 64;

class SoundManager
{
public:
    SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Opens the sound device, the effects archive and its sample list, and
    // makes the channel events. Always true: the game goes on without sound.
    bool Initialize();
    // Fills the crowd and music entries of the stream table and opens the
    // speech archive of the chosen language. Once, after the language choice.
    void LoadBanks();
    void LoadGameSounds();
    bool SetSpeechLanguage(int32_t language);

    // Plays effect or speech sample `id` after `delay` seconds on `channel`
    // (-1: the channel of the id's range) at `volume` 0..255 (-1: the
    // channel's volume), `pan` (-1..1, -2.0 none) and `pitch` (-1 default).
    bool PlaySample(int32_t id, float delay, int32_t channel, int32_t volume, float pan, int32_t pitch);
    // Plays a sample at a court position (metres), panned by its angle from
    // the listener and attenuated by distance / 40 (at most 0.85).
    bool PlaySample3D(int32_t id, float x, float y, float z, int32_t channel, float volumeScale,
                      int32_t pitch);
    bool PlayMenuSample(int32_t id, int32_t volumeChannel, int32_t pitch);
    // Commentary line `line` on the commentary channel; level -1 plays at the
    // commentary volume, otherwise at that volume x level / 255. `a` and `b`
    // change nothing here.
    bool PlayCommentary(int32_t line, int32_t level, int32_t a, int32_t b);
    void StopCommentary();
    bool PlayMusic();
    void StopMusic();
    // Crowd stream `stream` of the stream table on the crowd channels (9 with
    // 10); volume -1 is channel 9's volume.
    bool playcrowdstream(int32_t stream, int32_t volume);
    void PlayAmbientCrowd(bool on);
    // Slides the ambient crowd loop in 1 s to crowd volume x level / 255;
    // a negative level restores the full crowd volume.
    void SetAmbientCrowdLevel(int32_t level);
    // Slides `channel` and `linked` (SOUND_NO_LINKED_CHANNEL: none) to
    // `target` (0..255, -1 the channel's volume) over `seconds`, stopping both
    // at the end when `stopAtEnd` is set.
    void FadeChannel(int32_t channel, uint16_t linked, int32_t target, float seconds, bool stopAtEnd);
    bool IsChannelPlaying(int32_t channel);
    // Stops the match's sounds, the music and the commentary, and drops the
    // samples still waiting for their delay.
    void StopAllSounds();
    void StopChannel(int32_t channel);
    // The per-frame step: re-reads the audio script variables every eighth
    // frame, moves slides and starts due delayed samples.
    void Update(float dt);

    int32_t GetAudioMode() const { return m_AudioMode; } // 0 mono, 1 stereo, 2 surround
    int32_t GetSfxVolume() const { return m_SfxVolume; }
    int32_t GetSpeechVolume() const { return m_SpeechVolume; }
    int32_t GetMusicVolume() const { return m_MusicVolume; }
    int32_t GetCrowdVolume() const { return m_CrowdVolume; }
    int32_t GetCommentaryVolume() const { return m_CommentaryVolume; }
    // Store and apply; with `mirror`, also write the setting's script
    // variable (AUDIOMODE, SFXVOLUME, ...).
    void SetAudioMode(int32_t mode, bool mirror);
    void SetSfxVolume(int32_t volume, bool mirror);
    void SetSpeechVolume(int32_t volume, bool mirror);
    void SetMusicVolume(int32_t volume, bool mirror);
    void SetCrowdVolume(int32_t volume, bool mirror);
    void SetCommentaryVolume(int32_t volume, bool mirror);

    // What the manager means each channel to play at, in back-end units.
    struct CLevel
    {
        int32_t m_Left = 0;
        int32_t m_Right = 0;
    };
    CLevel GetCurrentLevel(int32_t channel) const;
    int32_t GetChannelVolume(int32_t channel) const;
    int32_t GetAmbientCrowdLevel() const { return m_AmbientCrowdLevel; }

private:
    struct CDelayedSample
    {
        bool m_Used = false;
        float m_Delay = 0.0f;
        int16_t m_Id = 0;
        int16_t m_Channel = 0;
        int32_t m_Volume = 0;
        float m_Pan = 0.0f;
    };
    struct CPanGains
    {
        float m_Left = 0.0f;
        float m_Right = 0.0f;
        float m_Rear = 0.0f;
    };
    struct CSlide
    {
        bool m_Used = false;
        bool m_StopAtEnd = false;
        int16_t m_Channel = 0;
        uint16_t m_Linked = SOUND_NO_LINKED_CHANNEL;
        int32_t m_CurrentLeft = 0;
        int32_t m_CurrentRight = 0;
        int32_t m_TargetLeft = 0;
        int32_t m_TargetRight = 0;
        int32_t m_StepLeft = 0;
        int32_t m_StepRight = 0;
    };

    void StartSample(int32_t id, float delay, int32_t channel, int32_t volume, float pan, int32_t pitch);
    void PlaySampleSurround(int32_t id, int32_t angle, int32_t channel, int32_t volume, int32_t pitch);
    void ApplySlide(const CSlide& slide);
    void ApplyMusicVolume(int32_t level);
    void ApplyCrowdVolume(int32_t level);
    void ApplyPairVolume(int32_t first, int32_t second, int32_t level);
    void FreeSlideOf(int32_t channel);
    int32_t DefaultPitch(int32_t id) const;
    int32_t ResolvePitch(int32_t id, int32_t pitch) const;
    void SetLevel(int32_t channel, int32_t left, int32_t right);

    static constexpr int kDelayedSlots = 32;
    static constexpr int kSlideSlots = 16;

    CDelayedSample m_Delayed[kDelayedSlots];
    bool m_Initialised = false;
    int32_t m_ChannelVolume[SOUND_MANAGER_CHANNELS];
    CLevel m_CurrentLevel[SOUND_MANAGER_CHANNELS];
    int32_t m_AudioMode = 1;
    int32_t m_SfxVolume = 255;
    int32_t m_SpeechVolume = 255;
    int32_t m_MusicVolume = 255;
    int32_t m_CrowdVolume = 255;
    int32_t m_CommentaryVolume = 255;
    CPanGains m_PanTable[360];
    CSlide m_Slides[kSlideSlots];
    int32_t m_AmbientCrowdLevel = 128;
};

extern SoundManager gc_Sound;
