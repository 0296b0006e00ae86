/*
 * Keeps one shared logger that stamps each entry with local time, thread id and level name, trims
 * the source path, and writes it to standard output, standard error or a stream set by a test. The
 * logging macros put "file:line: " in front of the message and reach Log through LogMessage and
 * Instance. One mutex covers both the stream pointer and each write.
 */
#include "core/Logger.h"

#include <ctime>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace {

// Where the printed source location starts: just after the "source/" folder of the entry's path.
// Computed for every entry, so an entry from outside source/ (a test, a tool) prints its whole path
// instead of upsetting later entries.
size_t SourceOffset(const std::string& text)
{
    // Only the text before the first ": " is searched, which is where the macros put
    // "__FILE__:__LINE__", so a "source/" inside the message itself is never matched.
    const size_t colon = text.find(": ");
    const size_t limit = colon == std::string::npos ? text.size() : colon;
    const std::string folder = "source/";
    size_t pos = text.find(folder);
    while (pos != std::string::npos && pos < limit) {
        // "source/" must start the path or follow a '/': in ".../resource/x.cpp" the match after
        // 'e' is passed over; "/home/a/source/core/A.cpp:9: hi" returns the offset of "core/".
        if (pos == 0 || text[pos - 1] == '/') {
            return pos + folder.size();
        }
        pos = text.find(folder, pos + 1);
    }
    return 0;
}

} // namespace

Logger::Logger()
    : m_minimumLevel(LOG_LEVEL__INFO)
    , m_outputStream(nullptr)
{
    // Log throws for any level missing from this map.
    m_levelNames[LOG_LEVEL__DEBUG] = "DEBUG";
    m_levelNames[LOG_LEVEL__TRACE] = "TRACE";
    m_levelNames[LOG_LEVEL__INFO] = "INFO";
    m_levelNames[LOG_LEVEL__WARNING] = "WARNING";
    m_levelNames[LOG_LEVEL__ERROR] = "ERROR";
}

Logger& Logger::Instance()
{
    // A function-local static, so it is built once, on the first call.
    static Logger logger;
    return logger;
}

void Logger::SetOutputStream(std::ostream* stream)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputStream = stream;
}

void Logger::Log(int level, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);

    // The filter runs before the name lookup, so an unnamed level below the minimum (such as -1)
    // returns quietly instead of throwing; at the INFO minimum, DEBUG and TRACE entries are
    // dropped.
    if (level < m_minimumLevel) {
        return;
    }
    const auto name = m_levelNames.find(level);
    if (name == m_levelNames.end()) {
        throw std::runtime_error("Wrong severity level: " + std::to_string(level));
    }

    char timeText[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::strftime(timeText, sizeof(timeText) - 1, "%Y/%m/%d %H:%M:%S", &local);

    // The whole line is formatted first and written with one call while the lock is held, so
    // entries from different threads never interleave.
    std::ostringstream line;
    line << timeText << ": Thread id = " << std::this_thread::get_id() << ": " << name->second << ": "
         << text.substr(SourceOffset(text)) << "\n";

    // With no stream set, ERROR entries go to standard error and every other level to standard
    // output.
    std::ostream& out = m_outputStream ? *m_outputStream : (level == LOG_LEVEL__ERROR ? std::cerr : std::cout);
    out << line.str();
}

void LogMessage(int level, const std::string& text)
{
    Logger::Instance().Log(level, text);
}
