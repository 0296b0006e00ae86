// The match service's schema files are all in the descriptor pool of a program that uses none of their
// classes (this one does not), so reflection by file name works wherever the game library is linked.

#include "support/TestSupport.h"

#include <google/protobuf/descriptor.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

TEST(DescriptorPool, HoldsEverySchemaFileOfTheProtoFolder)
{
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::SourceDir() + "/proto")) {
        if (entry.path().extension() == ".proto") {
            files.insert(entry.path().filename().string());
        }
    }
    for (const char* name : {"types.proto", "requests.proto", "responses.proto", "notifications.proto",
                             "service.proto"}) {
        EXPECT_EQ(files.count(name), 1u) << name;
    }

    const google::protobuf::DescriptorPool& pool = *google::protobuf::DescriptorPool::generated_pool();
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const google::protobuf::FileDescriptor* file = pool.FindFileByName(name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->package(), "Lumex");
    }

    const google::protobuf::ServiceDescriptor* service = pool.FindServiceByName("Lumex.Playing");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->file()->name(), "service.proto");
    EXPECT_NE(service->FindMethodByName("ProcessRequest"), nullptr);
    EXPECT_NE(service->FindMethodByName("ProcessNotification"), nullptr);
}
