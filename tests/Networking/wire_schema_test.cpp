// The generated wire classes of package Lumex: descriptors, names and the exact bytes on the wire.

#include "notifications.pb.h"
#include "requests.pb.h"
#include "responses.pb.h"
#include "service.pb.h"
#include "types.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the protobuf classes generated for package Lumex against fixed expectations: each
// compiled descriptor's size and message count, the service's method paths, the exact spelling of
// message and field names, and the exact bytes written or accepted for requests and notifications.
// Byte strings are built with Bytes, which narrows each value to a char, and compared through Hex
// so failures print readable bytes. The remaining tests pin library behaviour: oneof replacement,
// merging on parse, UTF-8 rejection, unknown-field round trips and repeated-field order.
std::string Bytes(std::initializer_list<unsigned> values)
{
    std::string out;
    for (unsigned v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned char keeps values above 0x7F positive, so c >> 4 stays in 0..15
    // and indexes digits; for example 0xCA gives 'C' then 'A'. Every byte after the first is
    // preceded by a space, and empty input gives an empty string.
    for (unsigned char c : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

const google::protobuf::DescriptorPool& Pool()
{
    // Every linked generated file registers its descriptors in this pool, so lookups by full name
    // such as "Lumex.Playing" work without building a pool.
    return *google::protobuf::DescriptorPool::generated_pool();
}

} // namespace

TEST(WireSchema, FilesHaveTheirExactEncodedDescriptorsAndMessageCount)
{
    const struct {
        const google::protobuf::internal::DescriptorTable* table;
        const char* name;
        int size;
        int messages;
    } files[] = {
        {&descriptor_table_types_2eproto, "types.proto", 459, 4},
        {&descriptor_table_requests_2eproto, "requests.proto", 2785, 24},
        {&descriptor_table_responses_2eproto, "responses.proto", 2031, 23},
        {&descriptor_table_notifications_2eproto, "notifications.proto", 3611, 22},
        {&descriptor_table_service_2eproto, "service.proto", 230, 0},
    };
    int total = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_STREQ(f.table->filename, f.name);
        // size is the length of the serialized FileDescriptorProto embedded in the generated code;
        // re-serializing the pool's descriptor below must give the same length.
        EXPECT_EQ(f.table->size, f.size);

        const google::protobuf::FileDescriptor* file = Pool().FindFileByName(f.name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->package(), "Lumex");
        EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
        google::protobuf::FileDescriptorProto proto;
        file->CopyTo(&proto);
        EXPECT_EQ(static_cast<int>(proto.ByteSizeLong()), f.size);
        EXPECT_EQ(file->message_type_count(), f.messages);
        // No message has nested types, so message_type_count covers every message and the per-file
        // counts add up: 4 + 24 + 23 + 22 + 0 = 73.
        for (int i = 0; i < file->message_type_count(); ++i) {
            EXPECT_EQ(file->message_type(i)->nested_type_count(), 0);
        }
        total += file->message_type_count();
    }
    EXPECT_EQ(total, 73);
}

TEST(WireSchema, ServiceMethodPathsAndNamesAsSpelt)
{
    const google::protobuf::ServiceDescriptor* service = Pool().FindServiceByName("Lumex.Playing");
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(service->method_count(), 2);
    const google::protobuf::MethodDescriptor* request = service->method(0);
    const google::protobuf::MethodDescriptor* notification = service->method(1);
    // Each path is "/" + full service name + "/" + method name, with methods indexed in
    // declaration order.
    EXPECT_EQ("/" + service->full_name() + "/" + request->name(), "/Lumex.Playing/ProcessRequest");
    EXPECT_EQ("/" + service->full_name() + "/" + notification->name(), "/Lumex.Playing/ProcessNotification");
    EXPECT_FALSE(request->server_streaming());
    // ProcessNotification streams from the server only, taking a NotificationSubscribeRequest;
    // ProcessRequest does not stream back.
    EXPECT_TRUE(notification->server_streaming());
    EXPECT_FALSE(notification->client_streaming());
    EXPECT_EQ(notification->input_type()->full_name(), "Lumex.NotificationSubscribeRequest");

    // These names are pinned exactly as spelt; any renaming in the schema makes the lookup return
    // null.
    for (const char* name : {"Lumex.ChargeSkillCompletdRequest", "Lumex.LoadingProgresstNotification",
                             "Lumex.ChargeSkillCompleteResponse", "Lumex.InitMultiplayerKobitTeam"}) {
        EXPECT_NE(Pool().FindMessageTypeByName(name), nullptr) << name;
    }
    // The oneof is "data" in Notification but "Data" in Request and Response, which is why
    // generated accessors are data_case() in one and Data_case() in the others.
    EXPECT_EQ(Lumex::Notification::descriptor()->oneof_decl(0)->name(), "data");
    EXPECT_EQ(Lumex::Request::descriptor()->oneof_decl(0)->name(), "Data");
    EXPECT_EQ(Lumex::Response::descriptor()->oneof_decl(0)->name(), "Data");
    EXPECT_NE(Lumex::EndMatchGameNotification::descriptor()->FindFieldByName("Lumex_reward"), nullptr);
    EXPECT_NE(Lumex::Notification::descriptor()->FindFieldByName("MultiPlayer_Team"), nullptr);
    EXPECT_NE(Lumex::InitNotification::descriptor()->FindFieldByName("MapName"), nullptr);
    EXPECT_NE(Lumex::MoveCursorRequest::descriptor()->FindFieldByName("position"), nullptr);
    // Field 15, and field 107 below, carry different names in the request and response messages,
    // so code matching by name cannot share one spelling.
    EXPECT_EQ(Lumex::ActionRequest::descriptor()->FindFieldByNumber(15)->name(), "ChargeSkillCompleted");
    EXPECT_EQ(Lumex::ActionResponse::descriptor()->FindFieldByNumber(15)->name(), "ChargeSkillComplete");
    EXPECT_EQ(Lumex::Response::descriptor()->FindFieldByNumber(107)->name(), "Loading_Progress");
    EXPECT_EQ(Lumex::Request::descriptor()->FindFieldByNumber(107)->name(), "LoadingProgress");
    // The enums are nested per message, so one name carries different values in JoinGameResponse
    // and RejoinGameResponse.
    EXPECT_EQ(Lumex::JoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE, 2);
    EXPECT_EQ(Lumex::RejoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE, 1);
}

TEST(WireSchema, RequestsEncodeToTheirExactBytes)
{
    Lumex::Request ping;
    ping.set_request_id(5);
    ping.set_user_id("abc");
    // mutable_client_ping() sets the oneof case, so the empty submessage is still written as a
    // zero-length record.
    ping.mutable_client_ping();
    EXPECT_EQ(Hex(ping.SerializeAsString()), "08 05 12 03 61 62 63 CA 06 00");

    Lumex::MakeTurnRequest turn;
    turn.set_characterindex(2);
    Lumex::Position* target = turn.mutable_move()->mutable_target_position();
    target->set_x(3);
    target->set_y(4);
    Lumex::Request move;
    move.set_request_id(7);
    move.set_user_id("abc");
    move.mutable_make_turn()->CopyFrom(turn);
    // The nested Position is written inside the move record, which itself sits inside the
    // make_turn record of the Request.
    EXPECT_EQ(Hex(move.SerializeAsString()), "08 07 12 03 61 62 63 C2 06 0A 08 02 52 06 0A 04 08 03 10 04");

    Lumex::Request cursor;
    cursor.mutable_move_cursor()->mutable_position(); // cell (0, 0): present and empty
    // request_id and user_id are left at their defaults and omitted; only the oneof record
    // remains.
    EXPECT_EQ(Hex(cursor.SerializeAsString()), "8A 05 02 0A 00");

    Lumex::MakeTurnRequest endTurn;
    // false is the proto3 default and is not written, but endturn is present, so its empty record
    // remains.
    endTurn.mutable_endturn()->set_reducetimer(false);
    EXPECT_EQ(Hex(endTurn.SerializeAsString()), "72 00");

    Lumex::MakeTurnRequest completed;
    completed.mutable_action()->mutable_chargeskillcompleted()->set_skill_used("TEST");
    EXPECT_EQ(Hex(completed.SerializeAsString()), "5A 08 7A 06 12 04 54 45 53 54");

    Lumex::Request bare;
    // With no oneof case set, only the two scalar fields are written.
    bare.set_request_id(1);
    bare.set_user_id("a");
    EXPECT_EQ(Hex(bare.SerializeAsString()), "08 01 12 01 61");

    Lumex::Position negative;
    // A negative value in this field is sign-extended to 64 bits, so its varint takes ten bytes
    // after the one-byte tag.
    negative.set_x(-1);
    EXPECT_EQ(Hex(negative.SerializeAsString()), "08 FF FF FF FF FF FF FF FF FF 01");
    Lumex::FacingDirection facing;
    facing.set_z(1.0f);
    // x and y are zero and skipped; z goes out as a fixed four-byte little-endian float.
    EXPECT_EQ(Hex(facing.SerializeAsString()), "1D 00 00 80 3F");
    // This protobuf release writes -0.0 (its bits are not zero); it reads back equal to 0.0.
    facing.set_y(-0.0f);
    Lumex::FacingDirection back;
    ASSERT_TRUE(back.ParseFromString(facing.SerializeAsString()));
    // -0.0f compares equal to 0.0f, so this check passes whether the sign survived the round trip
    // or not.
    EXPECT_EQ(back.y(), 0.0f);
    EXPECT_EQ(back.z(), 1.0f);
}

TEST(WireSchema, SettingAnotherOneofCaseDropsTheFirst)
{
    Lumex::ActionRequest action;
    action.mutable_defend()->mutable_target_position()->set_x(9);
    // Creating a member of another case clears the first; the case value equals that member's
    // field number, here 10 for attack.
    ASSERT_EQ(action.Data_case(), Lumex::ActionRequest::kDefend);
    action.mutable_attack();
    EXPECT_EQ(action.Data_case(), 10);
    EXPECT_FALSE(action.has_defend());
    EXPECT_EQ(action.defend().target_position().x(), 0); // the default instance, never null
    // clear_Data leaves no case set.
    action.clear_Data();
    EXPECT_EQ(action.Data_case(), Lumex::ActionRequest::DATA_NOT_SET);
}

TEST(WireSchema, NotificationsParseByCase)
{
    const struct {
        std::string bytes;
        int dataCase;
    } cases[] = {
        {Bytes({0xA2, 0x06, 0x00}), 100},
        {Bytes({0xDA, 0x07, 0x00}), 123},
        {Bytes({0x82, 0x0A, 0x00}), 160},
        {Bytes({0xA2, 0x0B, 0x00}), 180},
        {"", 0},
    };
    // Each byte string is one oneof record with an empty body, and data_case must equal the
    // member's field number; zero bytes parse successfully and leave case 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        Lumex::Notification notification;
        ASSERT_TRUE(notification.ParseFromString(c.bytes));
        EXPECT_EQ(notification.data_case(), c.dataCase);
    }

    Lumex::Notification progress;
    ASSERT_TRUE(progress.ParseFromString(
        Bytes({0xBA, 0x06, 0x0A, 0x0A, 0x03, 0x61, 0x62, 0x63, 0x15, 0x00, 0x00, 0x00, 0x3F})));
    ASSERT_EQ(progress.data_case(), Lumex::Notification::kLoadingProgress);
    EXPECT_EQ(progress.loading_progress().user_id(), "abc");
    EXPECT_EQ(progress.loading_progress().loading_progress(), 0.5f);

    // A later case replaces an earlier one; two records of one case merge.
    Lumex::Notification move;
    move.mutable_move_character()->set_characterindex(4);
    Lumex::Notification attack;
    attack.mutable_attack_character()->set_damagedone(12);
    Lumex::Notification merged;
    // Concatenated messages parse as a merge, and for a oneof the last case seen wins.
    ASSERT_TRUE(merged.ParseFromString(move.SerializeAsString() + attack.SerializeAsString()));
    EXPECT_EQ(merged.data_case(), Lumex::Notification::kAttackCharacter);
    Lumex::Notification moveAgain;
    moveAgain.mutable_move_character()->set_user_id("x");
    // ParseFromString clears merged first; the two records of the same case then merge field by
    // field, keeping characterindex from the first and user_id from the second.
    ASSERT_TRUE(merged.ParseFromString(move.SerializeAsString() + moveAgain.SerializeAsString()));
    EXPECT_EQ(merged.move_character().characterindex(), 4);
    EXPECT_EQ(merged.move_character().user_id(), "x");
    EXPECT_FALSE(merged.move_character().has_targetposition());
    // targetposition was never sent, so has_targetposition is false and the accessor returns the
    // default instance, reading 0.
    EXPECT_EQ(merged.move_character().targetposition().x(), 0);
}

TEST(WireSchema, InvalidUtf8FailsTheWholeParse)
{
    // Case 138 holding Skill_Used (field 4) = FF.
    Lumex::Notification completed;
    // Parsing checks proto3 strings as UTF-8, so one bad byte fails the whole message and returns
    // false; the same record with a valid byte parses.
    EXPECT_FALSE(completed.ParseFromString(Bytes({0xD2, 0x08, 0x03, 0x22, 0x01, 0xFF})));
    EXPECT_TRUE(completed.ParseFromString(Bytes({0xD2, 0x08, 0x03, 0x22, 0x01, 0x41})));

    // A Character nested in a team, with KobitName (field 4) = FF.
    Lumex::Notification team;
    // The check also reaches strings inside nested messages.
    EXPECT_FALSE(team.ParseFromString(Bytes({0xB2, 0x06, 0x05, 0x1A, 0x03, 0x22, 0x01, 0xFF})));
}

TEST(WireSchema, UnknownFieldsAreKeptAndWrittenBack)
{
    // A Character with KobitIndex 7 and an undeclared field 15 (varint 1).
    const std::string character = Bytes({0x08, 0x07, 0x78, 0x01});
    Lumex::Character parsed;
    ASSERT_TRUE(parsed.ParseFromString(character));
    Lumex::Character copy;
    copy.CopyFrom(parsed);
    // The undeclared field survives both parsing and CopyFrom and is written back byte for byte.
    EXPECT_EQ(copy.SerializeAsString(), character);

    // Field 3 is not declared in ChargeSkillCompletedCharacterNotification, in any wire type.
    for (const std::string& record : {Bytes({0x18, 0x05}), Bytes({0x1D, 1, 2, 3, 4}), Bytes({0x1A, 0x01, 0x41})}) {
        Lumex::ChargeSkillCompletedCharacterNotification message;
        ASSERT_TRUE(message.ParseFromString(record));
        // Each record, whatever its wire type, round-trips unchanged.
        EXPECT_EQ(message.SerializeAsString(), record);
    }

    // A message without fields keeps what it receives.
    Lumex::StartGameNotification empty;
    ASSERT_TRUE(empty.ParseFromString(Bytes({0x08, 0x01})));
    // Even a message with no declared fields keeps and writes back what it received.
    EXPECT_EQ(empty.SerializeAsString(), Bytes({0x08, 0x01}));

    // User_Id sent as a varint is kept as unknown and reads empty.
    Lumex::MoveCharacterNotification wrongType;
    // The wire-type mismatch does not fail the parse.
    ASSERT_TRUE(wrongType.ParseFromString(Bytes({0x08, 0x01})));
    EXPECT_EQ(wrongType.user_id(), "");
    EXPECT_EQ(wrongType.SerializeAsString(), Bytes({0x08, 0x01}));
}

TEST(WireSchema, RepeatedRecordsAppendInOrder)
{
    Lumex::ItemReward reward;
    std::string bytes;
    // One ItemReward is reused; set_item_id overwrites, so each body holds only the current id.
    for (const char* id : {"a", "b", "c"}) {
        reward.set_item_id(id);
        const std::string body = reward.SerializeAsString();
        // The length is written as a single byte, which as a varint holds sizes up to 127 only;
        // these bodies stay well below that.
        bytes += Bytes({0x1A, static_cast<unsigned>(body.size())}) + body;
        if (std::string(id) == "a") {
            bytes += Bytes({0x15, 0x00, 0x00, 0x20, 0x41}); // Lumex_reward 10.0 between the rewards
        }
    }
    Lumex::EndMatchGameNotification end;
    // Repeated records append in arrival order even with a different field between them.
    ASSERT_TRUE(end.ParseFromString(bytes));
    ASSERT_EQ(end.item_rewards_size(), 3);
    EXPECT_EQ(end.item_rewards(0).item_id(), "a");
    EXPECT_EQ(end.item_rewards(2).item_id(), "c");
    EXPECT_EQ(end.lumex_reward(), 10.0f);
}
