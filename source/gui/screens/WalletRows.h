#pragma once
// What one row of the wallet's transaction list shows, read from the balance reply without the game
// object: the row's strings and numbers, the look of its type, the shortened id and the date.

#include <rapidjson/fwd.h>

#include <string>

// One element of the reply's "transactions". A missing or wrongly typed string reads "", a missing
// or wrongly typed number 0; an element that is not an object reads as all of these.
struct TransactionRowData {
    std::string date;
    std::string type;
    std::string id;
    std::string details;
    float amount = 0.0f;
    float endBalance = 0.0f;
};
TransactionRowData ReadTransactionRow(const rapidjson::Value& transaction);

// The wallet's type icons, in the order the image set loads them.
enum TransactionIcon : int {
    TRANSACTION_ICON__UNKNOWN = 0,
    TRANSACTION_ICON__WITHDRAW,
    TRANSACTION_ICON__BATTLE_WON,
    TRANSACTION_ICON__RENAME_KOBIT,
    TRANSACTION_ICON__CLASS_CHANGE,
    TRANSACTION_ICON__PURCHASE,
    TRANSACTION_ICON__REPAIR,
    TRANSACTION_ICON__IDENTIFY,
};

enum TransactionAmountForm : int {
    TRANSACTION_AMOUNT__SPENT = 0,   // "-%.3f", red
    TRANSACTION_AMOUNT__EARNED,      // "%.3f", green
    TRANSACTION_AMOUNT__ITEM,        // "---", green
    TRANSACTION_AMOUNT__OTHER,       // "%.3f", dark
};

struct TransactionTypeLook {
    std::string text;      // the type text of the row
    int icon = TRANSACTION_ICON__UNKNOWN;
    bool shortenId = false;
    int amountForm = TRANSACTION_AMOUNT__OTHER;
};
// Types outside the table show their own string, the unknown icon and the unsigned amount.
TransactionTypeLook GetTransactionTypeLook(const std::string& type);

// The first six characters, four dots and the last six; an id shorter than six shows whole.
std::string ShortenTransactionId(const std::string& id);
// The first 19 characters with the 'T' at index 10 made a blank; a date shorter than 11 shows whole.
std::string FormatTransactionDate(const std::string& date);
// The amount column's text by its form.
std::string FormatTransactionAmount(int amountForm, float amount);
