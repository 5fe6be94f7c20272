// The tennis net: its shape, the answers the ball's physics needs (the post
// half-widths and the sag of the top cord), the change of the ball's
// velocity at a contact, the wobble a real contact starts, and its drawing:
// a sagging mesh, the centre strap, the top band over the tape, two posts
// and a shadow.
//
// Court space, metres: the posts stand at x = +-W/2 (W = 12.802 in doubles,
// 10.058 in singles, one value for the program); the top cord is 1.067 m
// high at the posts and sags by 0.156 m at the centre. Everything drawn sits
// at its court point plus the net's position (the court centre, raised by
// 0.001). Main thread only.
#pragma once

#include <cstdint>

#include "platform/kit/kit.h"

inline constexpr int32_t NET_MESH_BANDS = 5;
inline constexpr int32_t NET_BAND_VERTICES = 12;
inline constexpr int32_t NET_MESH_VERTICES = NET_MESH_BANDS * NET_BAND_VERTICES;
inline constexpr int32_t NET_MESH_TEXTURES = 5;
// Columns of the tape's and the top band's faces along x (every W/8).
inline constexpr int32_t NET_FACE_COLUMNS = 9;
// Faces of two vertices per column, joined by two repeated vertices: the
// tape has two (front and back), the top band three (front, top, back).
inline constexpr int32_t NET_TAPE_VERTICES = 2 * (2 * NET_FACE_COLUMNS) + 2;
inline constexpr int32_t NET_TOP_BAND_VERTICES = 3 * (2 * NET_FACE_COLUMNS) + 4;
inline constexpr int32_t NET_STRAP_VERTICES = 10;
inline constexpr int32_t NET_SHADOW_VERTICES = 6;
inline constexpr int32_t NET_SHADOW_INDICES = 12;

class CNet
{
public:
    CNet();
    // Textures and posts are released by ReleaseTextures and DestroyPosts
    // while the kit runs; the destructor leaves them (the kit may be gone).
    ~CNet() = default;
    CNet(const CNet&) = delete;
    CNet& operator=(const CNet&) = delete;

    // Stores singles or doubles; a change of width rebuilds the mesh at once.
    // The posts move only at the next LoadPosts.
    void SetDoubles(bool doubles);
    bool IsSingles() const { return m_Singles; }
    // The net's centre in arena space (the court centre); y is raised by
    // 0.001 so the net's shadow lies above the court.
    void SetPosition(float x, float y, float z);
    const RwV3d& GetPosition() const { return m_Position; }

    // Half the distance between the posts' inner faces (outer false) or
    // outer faces (outer true), metres.
    float GetPostHalfWidth(bool outer) const;
    // The distance between the posts of the net in use, metres.
    static float GetWidth();
    // How far the top cord hangs below 1.067 m at x: 0.156 at the centre, 0
    // at the posts and beyond.
    float GetSagAt(float x) const;

    // A ball at `p` with velocity `v` meets the net: kind 0 the tape, 1 the
    // centre strap, 2 the net, 3 a post. side 1: the ball came from the half
    // z < 0. The ball is put back on its side and its velocity changed; a
    // live contact starts the wobble. Nothing happens while the net wobbles.
    void BallContact(RwV3d* p, RwV3d* v, int32_t kind, bool live, int32_t side);
    // The wobble's step (seconds): the mesh is reset and, while wobbling,
    // displaced for the time left.
    void Update(float dt);
    bool IsWobbling() const { return m_Wobbling; }
    float GetWobbleTime() const { return m_WobbleTime; }
    int32_t GetContactKind() const { return m_ContactKind; }

    // Rebuilds the rest mesh, tape, top band and strap when the width has
    // changed since they were built, and puts the drawn mesh back at rest.
    void BuildMesh();
    // Builds the mesh, stores the position and reads the textures through
    // the current dictionary and image path: "netnew1".."netnew5" with their
    // masks "netnew1o".."netnew5o", "Net_midNEW1a", "NetTop" and "NetTop2".
    // Textures read before are released first.
    void LoadTextures(float x, float y, float z);
    void ReleaseTextures();
    // Two copies of the registered model "NETPOSTS.DFF" at x = +-W/2 (none,
    // logged, without the model); posts made before are destroyed first.
    void LoadPosts();
    void DestroyPosts();
    RpClump* GetPost(int32_t i) const { return (i == 0 || i == 1) ? m_pPosts[i] : nullptr; }

    // Draws the shadow, the mesh, the strap, the top band, the tape and the
    // posts into the camera in update; nothing in game mode 5.
    void Render();
    // With exactly one court light: the net's shadow on the ground.
    void RenderShadow();
    // The level of detail of the camera's view: squared distance of the
    // camera from the world's origin times the squared field of view, in
    // 0..80.
    static float GetDetailLevel();
    // The mesh texture for a level of detail: netnew1 below 5, netnew2 below
    // 10, netnew3 below 50, else netnew4 (null when not loaded).
    RwTexture* GetMeshTexture(float detail) const;

    // The drawn mesh (one strip of 60 vertices, court space) and its rest
    // copy.
    const RwIm3DVertex* GetMeshVertices() const { return m_Mesh; }
    const RwIm3DVertex* GetRestVertices() const { return m_RestMesh; }
    int32_t GetMeshVertexCount() const { return m_MeshVertexCount; }
    const RwIm3DVertex* GetShadowVertices() const { return m_ShadowVertices; }
    int32_t GetShadowAlpha() const { return m_ShadowAlpha; }

private:
    void Wobble(float timeLeft);
    void BuildFaces();
    // The matrix that carries court points to the net's place.
    RwMatrix PlaceMatrix() const;
    void DrawStrip(RwIm3DVertex* vertices, int32_t count, RwTexture* texture, RwUInt32 flags);

    RpClump* m_pPosts[2] = {};
    RwTexture* m_pStrapTexture = nullptr;               // "Net_midNEW1a"
    RwTexture* m_pTopTextures[2] = {};                  // "NetTop", "NetTop2" (far views)
    RwTexture* m_pMeshTextures[NET_MESH_TEXTURES] = {}; // "netnew1".."netnew5", nearest first
    RwV3d m_Position = {};
    bool m_Wobbling = false;
    int32_t m_ContactKind = 0;
    RwV3d m_ContactPoint = {};
    RwV3d m_ContactVelocity = {};
    float m_WobbleTime = 0.0f;
    bool m_Singles = true;
    float m_BuiltWidth = 0.0f; // the width the rest mesh was built for; 0 before the first build
    RwIm3DVertex m_Mesh[NET_MESH_VERTICES] = {};
    RwIm3DVertex m_RestMesh[NET_MESH_VERTICES] = {};
    int32_t m_MeshVertexCount = 0;
    RwIm3DVertex m_TopBand[NET_TOP_BAND_VERTICES] = {};
    RwIm3DVertex m_Tape[NET_TAPE_VERTICES] = {};
    RwIm3DVertex m_Strap[NET_STRAP_VERTICES] = {};
    RwIm3DVertex m_ShadowVertices[NET_SHADOW_VERTICES] = {};
    RwImVertexIndex m_ShadowIndices[NET_SHADOW_INDICES] = {};
    int32_t m_ShadowAlpha = 0;
};
