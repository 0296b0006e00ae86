/*
 * Sends the program log into a mutex-guarded string for as long as the object lives, so a test can
 * read, search or count it while other threads keep logging; the destructor gives the logger a
 * null stream again.
 */
#pragma once
// Points the program log at a buffer for the life of the object. Threads may log while the test reads.

#include "core/Logger.h"

#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

class LogCapture {
public:
    LogCapture() : m_stream(&m_buffer) { Logger::Instance().SetOutputStream(&m_stream); }
    ~LogCapture() { Logger::Instance().SetOutputStream(nullptr); }

    std::string Text() const { return m_buffer.Text(); }
    bool Contains(const std::string& text) const { return Text().find(text) != std::string::npos; }
    size_t Count(const std::string& text) const
    {
        const std::string all = Text();
        size_t count = 0;
        // Each search starts past the previous match, so matches don't overlap: "aa" in "aaaa"
        // counts 2.
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) {
            ++count;
        }
        return count;
    }

private:
    class LockedBuffer : public std::streambuf {
    public:
        std::string Text() const
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_text;
        }

    protected:
        // Single characters arrive here; eof is passed back without being stored.
        int overflow(int c) override
        {
            if (c != traits_type::eof()) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_text += static_cast<char>(c);
            }
            return c;
        }
        // Whole blocks are appended under the same lock, so Text never copies a half-written
        // append.
        std::streamsize xsputn(const char* data, std::streamsize count) override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text.append(data, static_cast<size_t>(count));
            return count;
        }

    private:
        mutable std::mutex m_mutex;
        std::string m_text;
    };

    LockedBuffer m_buffer;
    // Declared after m_buffer, so it is built on a buffer that already exists and is destroyed
    // before it.
    std::ostream m_stream;
};
