/*
 * Turns one element of the wallet reply's transaction array into the texts a list row shows.
 * ReadTransactionRow copies the fields through two lenient readers. GetTransactionTypeLook maps
 * the type string to its label, icon, id style and amount form. The formatters then shape the id,
 * date and amount from those values. Nothing is kept between calls.
 */
#include "gui/screens/WalletRows.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace {

std::string RowString(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString()) {
        return {};
    }
    // The length comes from the value rather than from a terminator, so a string holding a zero
    // byte is copied whole.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

float RowNumber(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    // Integers and doubles both count; they are read through GetDouble and narrowed to float. Any
    // other type reads 0.
    return it != object.MemberEnd() && it->value.IsNumber() ? static_cast<float>(it->value.GetDouble()) : 0.0f;
}

} // namespace

TransactionRowData ReadTransactionRow(const rapidjson::Value& transaction)
{
    TransactionRowData row;
    // FindMember needs an object, so any other element returns the default row untouched.
    if (!transaction.IsObject()) {
        return row;
    }
    row.date = RowString(transaction, "transactionDate");
    row.type = RowString(transaction, "transactionType");
    row.id = RowString(transaction, "transactionId");
    row.details = RowString(transaction, "transactionDetails");
    row.amount = RowNumber(transaction, "transactionAmount");
    row.endBalance = RowNumber(transaction, "endBalance");
    return row;
}

TransactionTypeLook GetTransactionTypeLook(const std::string& type)
{
    static const struct {
        const char* type;
        const char* text;
        int icon;
        bool shortenId;
        int amountForm;
    } kTypes[] = {
        {"withdraw", "WITHDRAW", TRANSACTION_ICON__WITHDRAW, true, TRANSACTION_AMOUNT__SPENT},
        {"battleWon", "BATTLE WON", TRANSACTION_ICON__BATTLE_WON, true, TRANSACTION_AMOUNT__EARNED},
        {"wonNFTItem", "WON NFT ITEM", TRANSACTION_ICON__BATTLE_WON, true, TRANSACTION_AMOUNT__ITEM},
        {"classChange", "CLASS CHANGE", TRANSACTION_ICON__CLASS_CHANGE, false, TRANSACTION_AMOUNT__SPENT},
        {"buy_consumable", "PURCHASE", TRANSACTION_ICON__PURCHASE, false, TRANSACTION_AMOUNT__SPENT},
        {"renameKobit", "RENAME", TRANSACTION_ICON__RENAME_KOBIT, false, TRANSACTION_AMOUNT__SPENT},
        {"repairItem", "REPAIR", TRANSACTION_ICON__REPAIR, false, TRANSACTION_AMOUNT__SPENT},
        {"identifyItem", "IDENTIFY", TRANSACTION_ICON__IDENTIFY, false, TRANSACTION_AMOUNT__SPENT},
    };
    // The comparison is exact and case-sensitive, in table order; the first hit wins.
    for (const auto& t : kTypes) {
        if (type == t.type) {
            return {t.text, t.icon, t.shortenId, t.amountForm};
        }
    }
    return {type, TRANSACTION_ICON__UNKNOWN, false, TRANSACTION_AMOUNT__OTHER};
}

std::string ShortenTransactionId(const std::string& id)
{
    if (id.size() < 6) {
        return id;
    }
    // For the 16-character id ABCDEFGHIJKLMNOP this gives ABCDEF....KLMNOP.
    return id.substr(0, 6) + "...." + id.substr(id.size() - 6);
}

std::string FormatTransactionDate(const std::string& date)
{
    // Index 10 must exist before it is overwritten. A longer string is cut to 19 characters first,
    // so anything after that is dropped.
    if (date.size() < 11) {
        return date;
    }
    std::string shown = date.substr(0, 19);
    shown[10] = ' ';
    return shown;
}

std::string FormatTransactionAmount(int amountForm, float amount)
{
    char text[64];
    switch (amountForm) {
    case TRANSACTION_AMOUNT__SPENT:
        std::snprintf(text, sizeof(text), "-%.3f", static_cast<double>(amount));
        break;
    case TRANSACTION_AMOUNT__ITEM:
        // An item win shows no number; the amount is ignored.
        return "---";
    default:
        // EARNED, OTHER and any unlisted form print the plain value, so 2.5 shows as 2.500.
        std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(amount));
        break;
    }
    return text;
}
