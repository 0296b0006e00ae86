#pragma once
// The process-wide log used by the networking code from several threads. One line per entry:
// local time, thread id, level name, source location (after the "source" folder) and message.

#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>

enum LogLevel : int {
    LOG_LEVEL__DEBUG = 0,
    LOG_LEVEL__TRACE = 1,
    LOG_LEVEL__INFO = 2,
    LOG_LEVEL__WARNING = 3,
    LOG_LEVEL__ERROR = 4,
};

class Logger {
public:
    Logger();

    // Writes one entry; throws std::runtime_error("Wrong severity level: N") for an unnamed level.
    void Log(int level, const std::string& text);

    // Tests point the log at a stream; null restores standard output / standard error.
    void SetOutputStream(std::ostream* stream);

    static Logger& Instance();

private:
    int m_minimumLevel;
    std::mutex m_mutex;
    std::ostream* m_outputStream;
    std::map<int, std::string> m_levelNames;
};

// Entry point of the logging macros.
void LogMessage(int level, const std::string& text);

#define ORVANE_LOG(level, message)                                         \
    do {                                                                   \
        std::ostringstream orvaneLogStream_;                               \
        orvaneLogStream_ << __FILE__ << ":" << __LINE__ << ": " << message; \
        LogMessage((level), orvaneLogStream_.str());                       \
    } while (0)

#define LOG_DEBUG(message) ORVANE_LOG(LOG_LEVEL__DEBUG, message)
#define LOG_TRACE(message) ORVANE_LOG(LOG_LEVEL__TRACE, message)
#define LOG_INFO(message) ORVANE_LOG(LOG_LEVEL__INFO, message)
#define LOG_WARNING(message) ORVANE_LOG(LOG_LEVEL__WARNING, message)
#define LOG_ERROR(message) ORVANE_LOG(LOG_LEVEL__ERROR, message)
