// Notifications as they arrive from the game server: any bytes either parse or are rejected whole,
// and what parses writes back to bytes that parse again to the same bytes.
#include "notifications.pb.h"

#include <google/protobuf/stubs/logging.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Quiet(google::protobuf::LogLevel, const char*, int, const std::string&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (google::protobuf::SetLogHandler(&Quiet), true);
    (void)quiet;

    Lumex::Notification notification;
    if (!notification.ParseFromArray(data, static_cast<int>(size))) {
        return 0;
    }
    Lumex::Notification copy(notification);
    const std::string once = copy.SerializeAsString();
    Lumex::Notification again;
    if (!again.ParseFromString(once) || again.data_case() != notification.data_case() ||
        again.SerializeAsString() != once) {
        std::abort();
    }
    return 0;
}
