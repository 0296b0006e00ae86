// Server replies through ParseJson: a document or JsonParseException, nothing else; the reply
// handlers' member reads; and the log's redaction of the same text.
#include "Networking/base/Utils.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const rapidjson::Document document = Networking::Utils::ParseJson(text);
        for (const char* name : {"gameVersion", "access_token", "address", "walletId"}) {
            try {
                (void)Networking::Utils::GetStringMember(document, name);
            } catch (const std::runtime_error&) {
            }
        }
        // The party's replies: lists of objects with string and integer members, and an object of counts.
        for (const char* list : {"data", "recruits", "inventory", "consumables", "kobits"}) {
            try {
                const rapidjson::Value& elements = Networking::Utils::GetArrayMember(document, list);
                for (const rapidjson::Value& element : elements.GetArray()) {
                    for (const char* name : {"kobitId", "name", "itemId", "recruitName"}) {
                        try {
                            (void)Networking::Utils::GetStringMember(element, name);
                        } catch (const std::runtime_error&) {
                        }
                    }
                    for (const char* name : {"recruitKobitId", "quantity", "kobitClass"}) {
                        try {
                            (void)Networking::Utils::GetIntMember(element, name);
                            (void)Networking::Utils::GetNumberMember(element, name);
                        } catch (const std::runtime_error&) {
                        }
                    }
                }
            } catch (const std::runtime_error&) {
            }
        }
        try {
            (void)Networking::Utils::GetIntMember(Networking::Utils::GetObjectMember(document, "petsOwned"), "numCat");
        } catch (const std::runtime_error&) {
        }
    } catch (const Networking::Utils::JsonParseException&) {
    }
    (void)Networking::Utils::RedactSecrets(text);
    return 0;
}
