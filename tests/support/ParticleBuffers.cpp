/*
 * Measures a particle system's memory. It works out the system's own per-particle records, quads
 * and six indices from its allocated particle count. When the system has a vertex array, it also
 * asks the driver for the sizes of the buffers that array binds.
 */
#include "support/ParticleBuffers.h"

#include "particle_nodes/CCParticleSystemQuad.h"
#include "platform/CCGL.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"

using namespace lantern;

namespace lantern_test {

namespace {

unsigned long long bufferBytes(GLenum target, GLint buffer)
{
    // Name 0 means no buffer is bound, so it counts as no storage instead of being queried.
    if (buffer == 0)
    {
        return 0;
    }
    glBindBuffer(target, static_cast<GLuint>(buffer));
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return static_cast<unsigned long long>(size);
}

}

ParticleBufferBytes particleBufferBytes(CCParticleSystemQuad* system)
{
    ParticleBufferBytes bytes;
    const unsigned long long particles = system->getAllocatedParticles();
    // Worked example: 100 allocated particles give 100 times the size of one record, one quad and
    // six 16-bit indices.
    bytes.held = particles * (sizeof(tCCParticle) + sizeof(ccV3F_C4B_T2F_Quad) + 6 * sizeof(GLushort));
    // Without a vertex array there are no buffers to ask about, so both driver sizes stay 0.
    if (!system->getVertexArrayName())
    {
        return bytes;
    }
    // The vertex array names both buffers.
    GLint vertices = 0;
    GLint indices = 0;
    ccGLBindVAO(system->getVertexArrayName());
    glGetVertexAttribiv(kCCVertexAttrib_Position, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &vertices);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indices);
    ccGLBindVAO(0);
    bytes.driverQuads = bufferBytes(GL_ARRAY_BUFFER, vertices);
    bytes.driverIndices = bufferBytes(GL_ELEMENT_ARRAY_BUFFER, indices);
    return bytes;
}

}
