#include "render/GpuTimer.h"

#include "render/GpuMode.h"

#include <GL/glew.h>

void GpuTimer::Init()
{
    m_supported = IsGpuAvailable() && glewIsSupported("GL_ARB_timer_query");
    m_issued = 0;
    m_returned = 0;
    m_running = false;
    if (m_supported) {
        glGenQueries(kQueries, m_queries);
    }
}

void GpuTimer::Release()
{
    if (m_queries[0] != 0) {
        glDeleteQueries(kQueries, m_queries);
    }
    for (uint32_t& q : m_queries) {
        q = 0;
    }
    m_supported = false;
    m_running = false;
}

void GpuTimer::Begin()
{
    // A query whose result has not been read yet is never begun again: its result would be lost.
    if (!m_supported || m_running || m_issued - m_returned >= kQueries) {
        return;
    }
    glBeginQuery(GL_TIME_ELAPSED, m_queries[m_issued % kQueries]);
    ++m_issued;
    m_running = true;
}

int GpuTimer::End(float* seconds)
{
    if (!m_supported) {
        return 0;
    }
    if (m_running) {
        glEndQuery(GL_TIME_ELAPSED);
        m_running = false;
    }
    int count = 0;
    // Only queries that were begun and not read yet: reading past them would return an old result twice.
    while (m_returned < m_issued && count < kMaxResultsPerFrame) {
        const GLuint query = m_queries[m_returned % kQueries];
        GLint available = 0;
        glGetQueryObjectiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) {
            break;
        }
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
        ++m_returned;
        seconds[count++] = static_cast<float>(static_cast<double>(nanoseconds) * 1e-9);
    }
    return count;
}
