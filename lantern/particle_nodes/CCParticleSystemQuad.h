#ifndef LANTERN_CCPARTICLESYSTEMQUAD_H
#define LANTERN_CCPARTICLESYSTEMQUAD_H

// A particle system drawn as one textured quad per particle with one indexed draw call.
// Self-drawn, its quads live in its own vertex buffer, rewritten once per frame; as the
// child of a particle batch node they live in the batch's atlas instead. Main thread only.

#include "particle_nodes/CCParticleSystem.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CCSpriteFrame;

class CC_DLL CCParticleSystemQuad : public CCParticleSystem
{
public:
    CCParticleSystemQuad();
    CCParticleSystemQuad(const CCParticleSystemQuad&) = delete;
    CCParticleSystemQuad& operator=(const CCParticleSystemQuad&) = delete;
    ~CCParticleSystemQuad() override;

    // Room for the default 150 particles.
    static CCParticleSystemQuad* create();
    static CCParticleSystemQuad* create(const char* plistFile);
    static CCParticleSystemQuad* createWithTotalParticles(unsigned int numberOfParticles);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;

    // The texture's whole rectangle, in points.
    void setTexture(CCTexture2D* texture) override;
    void setTextureWithRect(CCTexture2D* texture, const CCRect& rect);
    // Only the frame's texture is taken: its rectangle and offset are not applied.
    void setDisplayFrame(CCSpriteFrame* spriteFrame);
    void initTexCoordsWithRect(const CCRect& rect);

    void initIndices();
    // Zeroed quads and indices for every particle; false (both freed) when out of memory.
    bool allocMemory();
    void setupVBOandVAO();

    void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) override;
    void postStep() override;
    void draw() override;

    // Growing beyond the records allocated wipes the live particles; every change
    // restarts emission.
    void setTotalParticles(unsigned int totalParticles) override;
    // Joining a batch moves the quads into its atlas; leaving it rebuilds the own buffers.
    void setBatchNode(CCParticleBatchNode* batchNode) override;

    ccV3F_C4B_T2F_Quad* getQuads() { return m_pQuads; }
    GLuint getVertexArrayName() { return m_uVAOname; }

private:
    void releaseBuffers();
    unsigned int quadsInBuffer() const;
    // The quad particle record i draws into: its own, or its slot in the batch's atlas.
    ccV3F_C4B_T2F_Quad* quadFor(tCCParticle* particle);

    ccV3F_C4B_T2F_Quad* m_pQuads;
    GLushort* m_pIndices;
    GLuint m_uVAOname;
    // Vertices, indices.
    GLuint m_pBuffersVBO[2];
};

NS_CC_END

#endif
