#ifndef LANTERN_TEST_PARTICLEBUFFERS_H
#define LANTERN_TEST_PARTICLEBUFFERS_H

// What a self-drawn particle system holds: its own buffers, and the storage the GL driver
// gave its vertex and index buffers, asked of the driver itself.

namespace lantern {
class CCParticleSystemQuad;
}

namespace lantern_test {

struct ParticleBufferBytes
{
    // The system's records, quads and indices, by the particles it has allocated.
    unsigned long long held = 0;
    // The driver's storage of its quads and of its indices.
    unsigned long long driverQuads = 0;
    unsigned long long driverIndices = 0;
};

ParticleBufferBytes particleBufferBytes(lantern::CCParticleSystemQuad* system);

}

#endif
