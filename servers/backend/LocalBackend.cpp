/*
 * Runs a local JSON backend over HTTP: accounts seeded from the options, each with characters,
 * equipment, consumables, a balance in thousandths with its transactions, and match stats, all
 * held in memory. The server first checks a request's declared body length through the head check,
 * then calls Handle, which holds the state mutex while Route runs and logs the reply through
 * Answer after releasing it. Route refuses an oversized body, answers the routes that need no
 * token, then wants a bearer token from the token route and passes the rest to the platform-user,
 * leaderboard, stats or OwnData handlers. AccessTokenOwner and Party read the same state under the
 * same mutex.
 */
#include "LocalBackend.h"

#include "HttpServer.h"
#include "LogText.h"

#include <sys/random.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <tuple>

namespace {

using Json = rapidjson::Writer<rapidjson::StringBuffer>;

// Platform-user and leaderboard routes are matched on these prefixes; Route cuts the prefix off
// and parses what remains as a user id or a board code with what follows it.
const char* const kUsersPrefix = "/nft/public/namespaces/Hollowmere/users/";
const char* const kLeaderboardsPrefix = "/leaderboard/v1/public/namespaces/Hollowmere/leaderboards/";
// The one map name every battle-history entry carries, also handed out by MapName.
const char* const kMap = "map2";
// Token amounts are held in whole thousandths, the smallest step a claim may take.
constexpr int64_t kMilli = 1000;
// 25 tokens: the balance each seeded account's history ends on, and the default of
// Account::balance.
constexpr int64_t kStartBalance = 25 * kMilli;
// The newest transactions an account keeps; older ones are dropped.
constexpr size_t kKeptTransactions = 1000;
// Sessions (an access token with its refresh token) an account holds at once; a login past that ends
// the account's oldest session.
constexpr size_t kSessionsPerAccount = 16;
// A refresh token outlives its access token, so a client that refreshes late still can.
constexpr int kRefreshLifetimes = 24;
// Failed password logins an account takes in one second; the ones past it get 429 unchecked.
constexpr size_t kFailedLoginsPerSecond = 5;
// The largest request body a route takes: a list of ids or equipment, or a few fields.
constexpr size_t kListBodyBytes = 64 * 1024;
constexpr size_t kFieldsBodyBytes = 4 * 1024;
// How many recruit offers each account sees; Offer and KobitName step through their tables by this
// many per account.
constexpr int kRecruitOptions = 6;
// Battle history is fixed: seven battles in pages of six, so page 0 holds six, page 1 holds one
// and later pages none.
constexpr int kBattlesPerPage = 6;
constexpr int kBattles = 7;
// The largest limit the balance and leaderboard pages accept.
constexpr int kMaxPageSize = 100;

// Catalogue items every account holds, one of each.
const char* const kSeededItems[] = {"AXE_COMMON_FOREST_AXE", "HEAD_ALL_COMMON_BEANIE", "HEAD_ALL_COMMON_CAP",
                                    "CHEST_HEAVY_COMMON_PLATE_ARMOR", "ACCESSORY_COMMON_PUZZLE_PENDANT"};
// Listed once, after the seeded items, both in the inventory reply and in SeededItemIds.
const char* const kUnidentified = "UNIDENTIFIED_ITEM";

// A consumable for sale: cost is in whole tokens and turned into thousandths when bought; seeded
// is the count each account starts with.
struct ConsumableOffer {
    const char* id;
    const char* name;
    double cost;
    int seeded;
    const char* description;
};
const ConsumableOffer kConsumables[] = {
    {"POTION", "Potion", 5.0, 3, "Restores some health."},
    {"ETHER", "Ether", 8.0, 1, "Restores some magic."},
};

// The inventory writes every one of these keys, 1 for kOwnedPet and 0 for all the others.
const char* const kPetMembers[] = {
    "numGiraffe", "numGoldenPanda", "numGoldenDragon", "numBabyApe", "numCat",      "numDog",
    "numPiglet",  "numBrownBear",   "numSquirrel",     "numPanda",   "numParrot",   "numBat",
    "numEagle",   "numBees",        "numPigeon",       "numGoldfish", "numTurtle",  "numCrab",
    "numFrog",    "numPenguin",     "numSlime",        "numGhost",   "numMiniDragon", "numMiniskeleton",
};
const char* const kOwnedPet = "numCat";

// Names of each account's characters, nine an account (three owned Kobits, then the six recruit
// options): the first two accounts' are their own; later accounts take them again with a number.
const char* const kKobitNames[] = {"Bramblewick", "Tansy", "Old Moss", "Pip",   "Corra",   "Fennick",
                                   "Maddow",      "Rusk",  "Wren",     "Thistle", "Burdock", "Nettlecap",
                                   "Quill",       "Juniper", "Moth",   "Sorrel",  "Tumble",  "Bracken"};
// Nine: three owned Kobits plus the six recruit options, so names never repeat within one account.
constexpr int kNamesPerAccount = 3 + kRecruitOptions;

// Takes name n = account * 9 + slot; past the table it wraps and appends the lap number. Account 2
// slot 0 gives n = 18, so kKobitNames[0] with " 2"; account 1 slot 8 gives n = 17, the last plain
// name.
std::string KobitName(int account, int slot)
{
    const int n = account * kNamesPerAccount + slot;
    constexpr int kNames = static_cast<int>(std::size(kKobitNames));
    return n < kNames ? kKobitNames[n] : kKobitNames[n % kNames] + (" " + std::to_string(n / kNames + 1));
}

// Collection indices of the owned Kobits of account i, apart from every other account's.
int OwnedIndex(int account, int i) { return 1000 + 10 * account + i; }

// The recruits offered, with the class and race of their collection record (the build's collection is
// generated from a fixed seed): the recruitment page shows the class the recruit will have, and the
// race picks its class card. Only races whose cards show the class are offered. The two shipped accounts
// are offered a six each. An account past them is offered records of its own (3000 + 10 * account + i,
// shared with no other account) shown with the list's class and race in turn: those records were not
// read for their class, so the page may show another class than the recruit is made with.
// Class and race are the numbers the client's character enums give them (the servers include none
// of the game's headers).
enum OfferClass : int { Squire = 0, Warrior = 2, Ranger = 3, BlackMage = 4, WhiteMage = 5, Necromancer = 8,
                        Thief = 10, Knight = 11, Bard = 15, Ninja = 16, Monk = 17 };
enum OfferRace : int { Human = 0, Doge = 9, Fox = 10 };
// One recruit offer: index is the collection index the client receives as its kobitId, shown with
// this class and race.
struct RecruitOffer {
    int index;
    int characterClass;
    int race;
};
// Twelve offers: account 0 takes the first six and account 1 the next six, in the order Offer
// steps through them.
const RecruitOffer kRecruitOffers[] = {
    {2001, BlackMage, Human}, {2003, Ranger, Human},      {2004, Thief, Human}, {2005, Warrior, Human},
    {2016, Squire, Human},    {2021, WhiteMage, Human},   {2011, Ninja, Human}, {2023, Necromancer, Fox},
    {2028, Monk, Human},      {2029, Bard, Human},        {2032, Squire, Doge}, {2038, Knight, Human},
};
// Uses entry n = account * 6 + i while n is below 12; past that it reuses entry n % 12 under a
// fresh index, so account 2 option 0 takes entry 0 as index 3020.
RecruitOffer Offer(int account, int i)
{
    constexpr int kOfferCount = static_cast<int>(std::size(kRecruitOffers));
    const int n = account * kRecruitOptions + i;
    if (n < kOfferCount) {
        return kRecruitOffers[n];
    }
    RecruitOffer offer = kRecruitOffers[n % kOfferCount];
    offer.index = 3000 + 10 * account + i;
    return offer;
}

// The item id in each of a Kobit's eight slots; an empty string where nothing is set, which is
// what GetEquipment writes for a Kobit never equipped.
struct Equipment {
    std::string leftHand, rightHand, head, body, hands, feet, accessory, pet;
};

// One balance movement as the balance route lists it.
struct Transaction {
    std::string id;
    int64_t amount = 0; // thousandths, as the balances
    int64_t startBalance = 0;
    int64_t endBalance = 0;
    std::string type;
    std::string date;
};

// A transaction's id as a store of record gives it: 24 hex digits, here from its running number.
std::string TransactionId(uint64_t number)
{
    // The third hex group is the running number itself, so two numbers below 2^32 never share an
    // id.
    char id[32];
    const unsigned long long n = static_cast<unsigned long long>(number);
    std::snprintf(id, sizeof(id), "%08llx%08llx%08llx", 0x5f0c2b7eULL ^ (n * 2654435761ULL & 0xffffffffULL),
                  (n * 40503ULL) & 0xffffffffULL, n);
    return id;
}

// A Kobit held by an account; kobitClass starts at 20, outside the 0 to 19 that ClassChange sets.
struct Kobit {
    int index = 0;
    std::string name;
    int kobitClass = 20;
};

// One account; number is its position in State::accounts, which sessions and token lookups index
// by.
struct Account {
    int number = 0;
    std::string userName;
    std::string password;
    std::string platformUserId;
    std::string wallet;
    // Set only by the register-account route; until then get_account and get_account_characters
    // answer 404.
    bool registered = false;
    std::vector<Kobit> owned;
    std::vector<Kobit> recruits;
    std::map<int, Equipment> ownedEquipment;   // by collection index
    std::map<int, Equipment> recruitEquipment;
    // Count held of each consumable id; Seed puts in an entry for every offer.
    std::map<std::string, int> consumables;
    int64_t balance = kStartBalance;           // thousandths
    std::deque<Transaction> transactions;      // the newest kKeptTransactions, oldest first
    uint64_t transactionCount = 0;             // all ever made, the dropped ones too
    std::deque<std::chrono::steady_clock::time_point> failedLogins; // the last few, oldest first
    // Match stats are seeded per account and only read afterwards: no route here changes them.
    int wins = 0, loses = 0, winsDraft = 0, losesDraft = 0;
    double elo = 1000.0, eloDraft = 1000.0;
};

// A reply before Answer adds its header and log line; the status defaults to 200.
struct Reply {
    int status = 200;
    std::string body;
};

// A {"message": text} body with the given status, the form every refusal takes; the writer escapes
// the text.
Reply Message(int status, const char* text)
{
    rapidjson::StringBuffer buffer;
    Json json(buffer);
    json.StartObject();
    json.Key("message");
    json.String(text);
    json.EndObject();
    return {status, buffer.GetString()};
}

// Writes a string member with its length given, so the whole value is written even past an
// embedded NUL.
void Str(Json& json, const char* key, const std::string& value)
{
    json.Key(key);
    json.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// The value of one hex digit of either case, or -1 for any other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding with '+' as a space: "a+b%21" gives "a b!". A '%' not followed by two hex
// digits is kept as it stands, so "%2" and "%zz" pass through unchanged.
std::string Decode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "a=1&b=2" (a query or a form body), decoded; a repeated key keeps its first value.
std::map<std::string, std::string> Fields(const std::string& text)
{
    // Trace of "a=1&&b": it splits into "a=1", "" and "b"; the empty pair is skipped and "b" maps
    // to an empty value. An empty text runs the loop once over an empty pair and gives no fields.
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // The <= lets a trailing '&' or an empty text still be looked at once; start moves one past
    // the end after the last pair, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (!pair.empty()) {
            fields.emplace(Decode(pair.substr(0, eq)), eq == std::string::npos ? "" : Decode(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return fields;
}

// A whole decimal in [low, high]: empty text, trailing characters, overflow and leading
// whitespace, which strtol itself would skip, are all refused; a leading '+' is accepted.
bool ParseInt(const std::string& text, long low, long high, long& value)
{
    if (text.empty()) {
        return false;
    }
    // errno is cleared first so a value left by an earlier call can't refuse a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high && !std::isspace(static_cast<unsigned char>(text[0]));
}

// Reads a member only when it exists and is a string; the length taken from the value keeps
// embedded NULs.
bool StringMember(const rapidjson::Value& object, const char* name, std::string& value)
{
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) {
        return false;
    }
    value.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// Only a JSON number that fits an int is read; 1.0 or the string "1" is refused.
bool IntMember(const rapidjson::Value& object, const char* name, int& value)
{
    const auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsInt()) {
        return false;
    }
    value = it->value.GetInt();
    return true;
}

// 40 hex digits from the system's secure random source: a token can't be foretold from the ones seen.
std::string RandomToken()
{
    // 20 bytes become the 40 hex digits.
    unsigned char bytes[20];
    size_t got = 0;
    // getrandom may return fewer bytes than asked, so each call's count is added to got; a call
    // cut short by a signal (EINTR) is simply made again.
    while (got < sizeof(bytes)) {
        const ssize_t n = ::getrandom(bytes + got, sizeof(bytes) - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // A kernel without the call: the library's device source (the system's random device).
            std::random_device device;
            // The fallback fills every remaining byte, which also ends the outer loop; each device
            // value keeps only its low byte.
            for (; got < sizeof(bytes); ++got) {
                bytes[got] = static_cast<unsigned char>(device());
            }
        }
    }
    // Each byte becomes two lowercase hex digits, high nibble first.
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 0xf];
    }
    return token;
}

// A claim's amount as the client writes it ("10.000000"): decimal digits with at most one point, to
// the nearest thousandth. No sign, exponent, hex form, blank, infinity or NaN.
bool ParseAmount(const std::string& text, int64_t& thousandths)
{
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    const auto digits = [](const std::string& t) {
        return std::all_of(t.begin(), t.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
    };
    // At most 12 whole digits keeps whole * 1000 within int64; "5." and ".5" are both refused,
    // since a point needs digits on each side.
    if (text.size() > 40 || whole.empty() || whole.size() > 12 || !digits(whole) ||
        (point != std::string::npos && (fraction.empty() || !digits(fraction)))) {
        return false;
    }
    // Trace: "2.5" gives whole "2" and fraction "5", so 2000 + 500 = 2500; "0.0005" gives 0 from
    // the first three digits, then its fourth digit rounds it up to 1.
    int64_t value = std::stoll(whole) * kMilli;
    for (size_t i = 0; i < 3; ++i) {
        value += (i < fraction.size() ? fraction[i] - '0' : 0) * (i == 0 ? 100 : i == 1 ? 10 : 1);
    }
    // Only the fourth fractional digit decides the rounding, half up; any digits after it are
    // ignored.
    if (fraction.size() > 3 && fraction[3] >= '5') {
        ++value;
    }
    thousandths = value;
    return true;
}

// Thousandths back to tokens for the JSON replies: 2500 gives 2.5.
double Tokens(int64_t thousandths)
{
    return static_cast<double>(thousandths) / kMilli;
}

// The largest body the route takes.
size_t BodyCap(const std::string& method, const std::string& path)
{
    // Only POSTs to these three routes carry lists and get 64 KiB; every other request, GETs
    // included, gets 4 KiB.
    const bool lists = method == "POST" && (path == "/inventory/set_equipment" || path == "/inventory/get_equipment" ||
                                            path == "/multiplayer/get_users_stats");
    return lists ? kListBodyBytes : kFieldsBodyBytes;
}

// Checked on the declared length before the body is read, and on the body itself in Handle (which is
// also called without a socket).
std::optional<Reply> BodyRefusal(const HttpRequestRecord& request, size_t bodyBytes)
{
    // Too large is a 400 with a message, the same reply whether it comes from the head check or
    // from Route.
    if (bodyBytes > BodyCap(request.method, request.path)) {
        return Message(400, "The body is larger than this route takes");
    }
    return std::nullopt;
}

// A JSON body read without recursion, so no depth of nesting can run the stack out.
bool ParseBody(const std::string& text, rapidjson::Document& document)
{
    // A body that parses may still be a number or an array, so callers check IsObject as well.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    return !document.HasParseError();
}

// One equipment object as the equipment routes send it, with the index as a decimal string under
// kobitId.
void WriteEquipment(Json& json, int index, const Equipment& e)
{
    json.StartObject();
    Str(json, "kobitId", std::to_string(index));
    Str(json, "leftHand", e.leftHand);
    Str(json, "rightHand", e.rightHand);
    Str(json, "head", e.head);
    Str(json, "body", e.body);
    Str(json, "hands", e.hands);
    Str(json, "feet", e.feet);
    Str(json, "accessory", e.accessory);
    Str(json, "pet", e.pet);
    json.EndObject();
}

// Reads one element of a set_equipment list: kobitId a decimal string from 0 to 9999, then all
// eight slots as strings, stopping at the first missing one. index is set mid-chain by the comma
// expression; on false e may hold some slots, and callers then drop it.
bool ReadEquipment(const rapidjson::Value& object, int& index, Equipment& e)
{
    std::string id;
    long value = 0;
    return object.IsObject() && StringMember(object, "kobitId", id) && ParseInt(id, 0, 9999, value) &&
           (index = static_cast<int>(value), true) && StringMember(object, "leftHand", e.leftHand) &&
           StringMember(object, "rightHand", e.rightHand) && StringMember(object, "head", e.head) &&
           StringMember(object, "body", e.body) && StringMember(object, "hands", e.hands) &&
           StringMember(object, "feet", e.feet) && StringMember(object, "accessory", e.accessory) &&
           StringMember(object, "pet", e.pet);
}

// Linear search of an account's Kobits by collection index.
bool HoldsKobit(const std::vector<Kobit>& kobits, int index)
{
    return std::any_of(kobits.begin(), kobits.end(), [index](const Kobit& k) { return k.index == index; });
}

} // namespace

// After construction, accounts, sessions and the counters are reached only with mutex held,
// through Handle, AccessTokenOwner or Party; Answer, which the head check also calls, touches only
// options and the log stream, the latter under logMutex.
struct LocalBackend::State {
    using Clock = std::chrono::steady_clock;

    // One login: its access token (the key it is held by), the refresh token that replaces both, and
    // when each stops being good.
    struct Session {
        // A position in accounts.
        int account = 0;
        std::string refreshToken;
        Clock::time_point accessExpiry;
        Clock::time_point refreshExpiry;
        // IssueTokens drops the lowest serials first when an account holds too many sessions.
        uint64_t serial = 0; // issue order
    };

    LocalBackendOptions options;
    HttpServer server;
    mutable std::mutex mutex;
    std::vector<Account> accounts;
    std::map<std::string, Session> sessions;          // by access token
    // Lets a refresh grant find its session; DropSession removes both entries together, keeping
    // the two maps in step.
    std::map<std::string, std::string> refreshTokens; // refresh token -> its session's access token
    // Counts every session ever issued, giving each its serial.
    uint64_t sessionSerial = 0;
    // Shared by all accounts, so transaction ids follow one running sequence across the whole
    // backend.
    uint64_t transactionNumber = 0;
    std::mutex logMutex;

    // A clock given in the options replaces the steady clock, and token expiry and the login
    // throttle both follow it.
    Clock::time_point Now() const { return options.clock ? options.clock() : Clock::now(); }

    // The reply as the server sends it, after its log line.
    HttpReply Answer(const HttpRequestRecord& request, Reply reply)
    {
        if (options.log) {
            // The path only: queries and bodies may hold a user's data, headers a secret. The line is
            // written whole, so the other servers' lines on the same stream never split it.
            const std::string line = "backend: " + servers::QuoteForLog(request.method) + " " +
                                     servers::QuoteForLog(request.path) + " " + std::to_string(reply.status) + "\n";
            // The line is built before the lock is taken, so the lock covers only the write.
            std::lock_guard<std::mutex> lock(logMutex);
            *options.log << line << std::flush;
        }
        // Every reply, refusals included, goes out as JSON.
        HttpReply out;
        out.status = reply.status;
        out.headers = {{"Content-Type", "application/json"}};
        out.body = std::move(reply.body);
        return out;
    }

    // The types are the client's wallet table's; a withdrawal or purchase is sent as the amount spent
    // (the client puts the minus sign before it), its balances as they moved.
    void AddTransaction(Account& account, int64_t amount, const char* type)
    {
        // The stored amount drops the sign: a claim of 2500 on a balance of 25000 is stored as
        // amount 2500, start 25000, end 22500.
        Transaction t;
        t.id = TransactionId(++transactionNumber);
        t.amount = amount < 0 ? -amount : amount;
        t.startBalance = account.balance;
        account.balance += amount;
        t.endBalance = account.balance;
        t.type = type;
        // Dates of the seeded history, then one a day on.
        char date[32];
        // The day cycles 1 to 28 with the account's lifetime count, so dropping old transactions
        // does not shift the days given to new ones.
        std::snprintf(date, sizeof(date), "2026-12-%02dT12:00:00Z", 1 + static_cast<int>(account.transactionCount % 28));
        t.date = date;
        ++account.transactionCount;
        account.transactions.push_back(std::move(t));
        // Past kKeptTransactions the oldest goes, so the balance route's total stays at most 1000
        // while transactionCount keeps counting.
        if (account.transactions.size() > kKeptTransactions) {
            account.transactions.pop_front();
        }
    }

    void Seed()
    {
        // One account per entry of options.accounts, numbered by position so accounts[i].number ==
        // i, which TokenOwner and the refresh grant rely on.
        for (size_t i = 0; i < options.accounts.size(); ++i) {
            Account a;
            a.number = static_cast<int>(i);
            a.userName = options.accounts[i].userName;
            a.password = options.accounts[i].password;
            a.platformUserId = "local-uid-" + std::to_string(i + 1);
            // The wallet is the fixed prefix, 35 zeros and the account's 1-based number.
            a.wallet = "0x10ca1" + std::string(35, '0') + std::to_string(i + 1);
            for (int k = 0; k < 3; ++k) {
                // Three owned Kobits with indices from OwnedIndex: account 1 gets 1010, 1011 and
                // 1012.
                a.owned.push_back({OwnedIndex(a.number, k), KobitName(a.number, k), 20});
            }
            for (const ConsumableOffer& c : kConsumables) {
                a.consumables[c.id] = c.seeded;
            }
            // A history of nine rewards that adds up to the starting balance, more than one page.
            a.balance = 0;
            // Eight rewards of 2500 make 20000 and the ninth adds 25000 - 20000 = 5000, so the
            // history ends at kStartBalance.
            for (int t = 0; t < 8; ++t) {
                AddTransaction(a, 2500, "battleWon");
            }
            AddTransaction(a, kStartBalance - 20 * kMilli, "battleWon");
            // Seeded stats differ by account number: account 0 has 3 wins and elo 1040, account 1
            // has 4 wins and elo 1020, so both boards rank lower-numbered accounts higher.
            a.wins = 3 + a.number;
            a.loses = 2;
            a.winsDraft = 1;
            a.losesDraft = 1 + a.number;
            a.elo = 1040.0 - 20.0 * a.number;
            a.eloDraft = 1010.0 - 5.0 * a.number;
            accounts.push_back(std::move(a));
        }
    }

    // Linear search by user name; the first match wins if two accounts share a name.
    Account* FindByName(const std::string& name)
    {
        for (Account& a : accounts) {
            if (a.userName == name) {
                return &a;
            }
        }
        return nullptr;
    }

    // The same search by platform id, which Seed makes distinct for each account.
    Account* FindByPlatformId(const std::string& id)
    {
        for (Account& a : accounts) {
            if (a.platformUserId == id) {
                return &a;
            }
        }
        return nullptr;
    }

    // Removes a session and its refresh entry together; the iterator is invalid afterwards, so
    // callers step past it first.
    void DropSession(std::map<std::string, Session>::iterator session)
    {
        refreshTokens.erase(session->second.refreshToken);
        sessions.erase(session);
    }

    // The account whose access token this is, while the token is good.
    const Account* TokenOwner(const std::string& accessToken) const
    {
        // An access token past its expiry finds no owner, though its session stays until its
        // refresh time runs out or it is dropped.
        const auto session = sessions.find(accessToken);
        if (session == sessions.end() || Now() >= session->second.accessExpiry) {
            return nullptr;
        }
        // accounts is indexed by the session's account number, matching Seed's numbering.
        return &accounts[static_cast<size_t>(session->second.account)];
    }

    Account* Bearer(const HttpRequestRecord& request)
    {
        const auto header = request.headers.find("authorization");
        // Only "Bearer " followed by the token counts; substr(7) drops those seven characters. The
        // header is looked up under its lowercase name.
        if (header == request.headers.end() || header->second.rfind("Bearer ", 0) != 0) {
            return nullptr;
        }
        // TokenOwner is const and returns a pointer into the same accounts vector the routes
        // change, hence the const_cast.
        return const_cast<Account*>(TokenOwner(header->second.substr(7)));
    }

    // A new session for the account. Sessions whose refresh token has run out go first, then the
    // account's oldest ones past kSessionsPerAccount: what is held stays bounded however many logins come.
    Reply IssueTokens(Account& account)
    {
        const Clock::time_point now = Now();
        size_t held = 0;
        // next is taken before DropSession so the loop carries on past an erased entry.
        for (auto it = sessions.begin(); it != sessions.end();) {
            const auto next = std::next(it);
            if (now >= it->second.refreshExpiry) {
                DropSession(it);
            } else if (it->second.account == account.number) {
                ++held;
            }
            it = next;
        }
        // Drops the account's lowest serial until held is one below the limit: with 16 held one
        // goes, and the new session brings it back to 16.
        for (; held >= kSessionsPerAccount; --held) {
            auto oldest = sessions.end();
            for (auto it = sessions.begin(); it != sessions.end(); ++it) {
                if (it->second.account == account.number &&
                    (oldest == sessions.end() || it->second.serial < oldest->second.serial)) {
                    oldest = it;
                }
            }
            DropSession(oldest);
        }
        const std::string access = RandomToken();
        const std::string refresh = RandomToken();
        Session& session = sessions[access];
        session.account = account.number;
        session.refreshToken = refresh;
        session.accessExpiry = now + options.tokenLifetime;
        // The refresh token lasts kRefreshLifetimes access lifetimes: a 60-second access lifetime
        // gives a 1440-second refresh.
        session.refreshExpiry = now + kRefreshLifetimes * options.tokenLifetime;
        session.serial = ++sessionSerial;
        refreshTokens[refresh] = access;
        // The reply carries both tokens, their type, the access lifetime's raw count and the
        // account's platform id.
        rapidjson::StringBuffer buffer;
        Json json(buffer);
        json.StartObject();
        Str(json, "access_token", access);
        Str(json, "refresh_token", refresh);
        Str(json, "token_type", "Bearer");
        json.Key("expires_in");
        json.Int64(options.tokenLifetime.count());
        Str(json, "user_id", account.platformUserId);
        json.EndObject();
        return {200, buffer.GetString()};
    }

    // False once the account has failed kFailedLoginsPerSecond times within the last second.
    bool LoginAllowed(Account& account)
    {
        // Failures a second or more old leave the front of the deque; what remains are those of
        // the last second.
        const Clock::time_point now = Now();
        while (!account.failedLogins.empty() && now - account.failedLogins.front() >= std::chrono::seconds(1)) {
            account.failedLogins.pop_front();
        }
        return account.failedLogins.size() < kFailedLoginsPerSecond;
    }

    // The token route: the authorization header must equal the configured client credential
    // exactly, and the form body's grant_type picks a password or a refresh_token grant.
    Reply Token(const HttpRequestRecord& request)
    {
        const auto credential = request.headers.find("authorization");
        if (credential == request.headers.end() || credential->second != options.clientCredential) {
            return Message(401, "invalid_client");
        }
        const auto form = Fields(request.body);
        const auto grant = form.find("grant_type");
        if (grant != form.end() && grant->second == "password") {
            const auto user = form.find("username");
            const auto password = form.find("password");
            // An unknown user name is refused before any throttle check and records no failure.
            Account* account = user == form.end() ? nullptr : FindByName(user->second);
            if (!account) {
                return Message(400, "invalid_grant");
            }
            // Not even looked at while the account is held back: guesses come no faster than that.
            if (!LoginAllowed(*account)) {
                return Message(429, "Too many failed logins: try again in a second");
            }
            if (password == form.end() || password->second != account->password) {
                // Only a wrong or missing password records a failure; a successful login does not
                // clear earlier ones.
                account->failedLogins.push_back(Now());
                return Message(400, "invalid_grant");
            }
            return IssueTokens(*account);
        }
        if (grant != form.end() && grant->second == "refresh_token") {
            const auto token = form.find("refresh_token");
            // A missing refresh_token field maps to end(), getting the same refusal as an unknown
            // token.
            const auto known = token == form.end() ? refreshTokens.end() : refreshTokens.find(token->second);
            if (known == refreshTokens.end()) {
                return Message(400, "invalid_grant");
            }
            const auto session = sessions.find(known->second);
            if (session == sessions.end()) {
                // A refresh entry whose session is gone is removed here, so it can't be tried
                // again.
                refreshTokens.erase(known);
                return Message(400, "invalid_grant");
            }
            Account& account = accounts[static_cast<size_t>(session->second.account)];
            // good is read before DropSession erases the session; an expired refresh token still
            // ends its session but gets invalid_grant.
            const bool good = Now() < session->second.refreshExpiry;
            // A refresh token is good once: the session it belongs to ends here, its access token too.
            DropSession(session);
            return good ? IssueTokens(account) : Message(400, "invalid_grant");
        }
        return Message(400, "unsupported_grant_type");
    }

    // Wraps whatever members the callback writes in one object, with status 200.
    static Reply Object(const std::function<void(Json&)>& members)
    {
        rapidjson::StringBuffer buffer;
        Json json(buffer);
        json.StartObject();
        members(json);
        json.EndObject();
        return {200, buffer.GetString()};
    }

    // The account record answered by get_account and register_account.
    Reply AccountRecord(const Account& a)
    {
        return Object([&a](Json& json) {
            Str(json, "userId", a.userName);
            Str(json, "clientId", a.platformUserId);
            Str(json, "walletId", a.wallet);
        });
    }

    // The chosen recruits by collection index and name; empty until update_recruit_characters
    // succeeds.
    static Reply RecruitList(const Account& a)
    {
        return Object([&a](Json& json) {
            json.Key("recruits");
            json.StartArray();
            for (const Kobit& k : a.recruits) {
                json.StartObject();
                json.Key("recruitKobitId");
                json.Int(k.index);
                Str(json, "recruitName", k.name);
                json.EndObject();
            }
            json.EndArray();
        });
    }

    // This account's six offers, each with class, race and its index as a string kobitId; the list
    // is the same whatever was chosen.
    Reply RecruitOptions(const Account& a)
    {
        return Object([&a](Json& json) {
            json.Key("recruits");
            json.StartArray();
            for (int i = 0; i < kRecruitOptions; ++i) {
                const RecruitOffer offer = Offer(a.number, i);
                json.StartObject();
                json.Key("kobitClass");
                json.Int(offer.characterClass);
                json.Key("kobitRace");
                json.Int(offer.race);
                Str(json, "kobitId", std::to_string(offer.index));
                json.EndObject();
            }
            json.EndArray();
        });
    }

    // Chooses the account's three recruits once: three distinct ids among its offers, or nothing
    // changes.
    Reply UpdateRecruits(Account& a, const rapidjson::Document& body)
    {
        std::string ids[3];
        if (!StringMember(body, "recruit1Id", ids[0]) || !StringMember(body, "recruit2Id", ids[1]) ||
            !StringMember(body, "recruit3Id", ids[2])) {
            return Message(400, "Three recruits are needed");
        }
        if (!a.recruits.empty()) {
            return Message(400, "The recruits were chosen already");
        }
        std::map<int, int> chosen; // collection index -> option
        for (const std::string& id : ids) {
            long index = 0;
            int option = -1;
            for (int i = 0; i < kRecruitOptions; ++i) {
                // Each id must parse to 0 to 9999 and equal an offered index; option stays -1
                // otherwise.
                if (ParseInt(id, 0, 9999, index) && index == Offer(a.number, i).index) {
                    option = i;
                }
            }
            // emplace fails on an index already chosen, so a repeated id is refused.
            if (option < 0 || !chosen.emplace(static_cast<int>(index), option).second) {
                return Message(400, "Three different recruits of the offered ones are needed");
            }
        }
        // The map holds recruits in ascending index order, not request order, each named after its
        // offer slot 3 + option.
        for (const auto& [index, option] : chosen) {
            a.recruits.push_back({index, KobitName(a.number, 3 + option), 20});
        }
        return RecruitList(a);
    }

    static Reply OwnedKobits(const Account& a)
    {
        return Object([&a](Json& json) {
            json.Key("data");
            json.StartArray();
            for (const Kobit& k : a.owned) {
                json.StartObject();
                Str(json, "kobitId", std::to_string(k.index));
                Str(json, "name", k.name);
                json.EndObject();
            }
            json.EndArray();
        });
    }

    // Catalogue items and the unidentified one are fixed at quantity 1 for every account;
    // consumables come from the account in id order, and every pet key is written.
    static Reply Inventory(const Account& a)
    {
        return Object([&a](Json& json) {
            json.Key("inventory");
            json.StartArray();
            for (const char* id : kSeededItems) {
                json.StartObject();
                Str(json, "itemId", id);
                json.Key("quantity");
                json.Int(1);
                json.EndObject();
            }
            json.StartObject();
            Str(json, "itemId", kUnidentified);
            json.Key("quantity");
            json.Int(1);
            json.EndObject();
            json.EndArray();
            json.Key("consumables");
            json.StartArray();
            for (const auto& [id, quantity] : a.consumables) {
                json.StartObject();
                Str(json, "consumableId", id);
                json.Key("quantity");
                json.Int(quantity);
                json.EndObject();
            }
            json.EndArray();
            json.Key("petsOwned");
            json.StartObject();
            for (const char* pet : kPetMembers) {
                json.Key(pet);
                json.Int(std::string(pet) == kOwnedPet ? 1 : 0);
            }
            json.EndObject();
        });
    }

    // Checks that every id of both lists is a string before writing anything, so one bad id
    // refuses the whole request.
    static Reply GetEquipment(const Account& a, const rapidjson::Document& body)
    {
        const auto kobits = body.FindMember("kobitIds");
        const auto recruits = body.FindMember("recruitIds");
        if (kobits == body.MemberEnd() || !kobits->value.IsArray() || recruits == body.MemberEnd() ||
            !recruits->value.IsArray()) {
            return Message(400, "kobitIds and recruitIds are needed");
        }
        for (const auto* list : {&kobits->value, &recruits->value}) {
            for (const rapidjson::Value& id : list->GetArray()) {
                if (!id.IsString()) {
                    return Message(400, "Kobit ids are strings");
                }
            }
        }
        return Object([&](Json& json) {
            // Pairs each requested list with the Kobits allowed in it and their stored equipment:
            // owned ones with kobitIds, recruits with recruitIds.
            const struct {
                const char* key;
                const rapidjson::Value& ids;
                const std::vector<Kobit>& held;
                const std::map<int, Equipment>& equipment;
            } lists[] = {{"kobits", kobits->value, a.owned, a.ownedEquipment},
                         {"recruits", recruits->value, a.recruits, a.recruitEquipment}};
            for (const auto& list : lists) {
                json.Key(list.key);
                json.StartArray();
                for (const rapidjson::Value& id : list.ids.GetArray()) {
                    long index = 0;
                    // Characters the account does not hold are left out.
                    if (!ParseInt(id.GetString(), 0, 9999, index) || !HoldsKobit(list.held, static_cast<int>(index))) {
                        continue;
                    }
                    const auto set = list.equipment.find(static_cast<int>(index));
                    // A held Kobit with nothing stored gets all eight slots empty.
                    WriteEquipment(json, static_cast<int>(index), set == list.equipment.end() ? Equipment{} : set->second);
                }
                json.EndArray();
            }
        });
    }

    static Reply SetEquipment(Account& a, const rapidjson::Document& body)
    {
        const auto kobits = body.FindMember("kobits");
        const auto recruits = body.FindMember("recruits");
        if (kobits == body.MemberEnd() || !kobits->value.IsArray() || recruits == body.MemberEnd() ||
            !recruits->value.IsArray()) {
            return Message(400, "kobits and recruits are needed");
        }
        // Read whole before anything is stored: a bad element changes nothing.
        std::vector<std::pair<int, Equipment>> owned, recruited;
        for (auto [list, held, out] : {std::tuple{&kobits->value, &a.owned, &owned},
                                       std::tuple{&recruits->value, &a.recruits, &recruited}}) {
            for (const rapidjson::Value& element : list->GetArray()) {
                int index = 0;
                Equipment e;
                if (!ReadEquipment(element, index, e)) {
                    return Message(400, "Every equipment object needs its kobitId and eight slots");
                }
                if (!HoldsKobit(*held, index)) {
                    return Message(400, "A Kobit the account does not hold");
                }
                out->emplace_back(index, std::move(e));
            }
        }
        // A Kobit listed twice keeps its later element, since the stores run in list order.
        for (auto& [index, e] : owned) {
            a.ownedEquipment[index] = std::move(e);
        }
        for (auto& [index, e] : recruited) {
            a.recruitEquipment[index] = std::move(e);
        }
        return Object([](Json& json) {
            json.Key("success");
            json.Bool(true);
        });
    }

    // limit (0 to 100) and offset (0 to 1000000) are both required; an offset past the end gives
    // an empty list.
    static Reply Balance(const Account& a, const std::map<std::string, std::string>& query)
    {
        long limit = 0, offset = 0;
        const auto l = query.find("limit");
        const auto o = query.find("offset");
        if (l == query.end() || o == query.end() || !ParseInt(l->second, 0, kMaxPageSize, limit) ||
            !ParseInt(o->second, 0, 1000000, offset)) {
            return Message(400, "limit (0 to 100) and offset are needed");
        }
        return Object([&](Json& json) {
            json.Key("lumexBalance");
            json.Double(Tokens(a.balance));
            json.Key("numTotalTransactions");
            // The kept count, at most kKeptTransactions, not transactionCount.
            json.Int(static_cast<int>(a.transactions.size()));
            json.Key("transactions");
            json.StartArray();
            // Newest first.
            const long total = static_cast<long>(a.transactions.size());
            // Positions count from the newest: with 9 kept, offset 0 and limit 5 read positions 8
            // down to 4.
            for (long i = offset; i < std::min(total, offset + limit); ++i) {
                const Transaction& t = a.transactions[static_cast<size_t>(total - 1 - i)];
                json.StartObject();
                Str(json, "transactionId", t.id);
                json.Key("transactionAmount");
                json.Double(Tokens(t.amount));
                json.Key("startBalance");
                json.Double(Tokens(t.startBalance));
                json.Key("endBalance");
                json.Double(Tokens(t.endBalance));
                Str(json, "transactionType", t.type);
                Str(json, "transactionDate", t.date);
                json.EndObject();
            }
            json.EndArray();
        });
    }

    // Pays out at once: the amount leaves the balance as a withdraw transaction.
    Reply Claim(Account& a, const rapidjson::Document& body)
    {
        std::string text;
        if (!StringMember(body, "amount", text) || text.empty()) {
            return Message(400, "amount is needed");
        }
        int64_t amount = 0;
        // Zero is refused, whether written as "0.000" or as "0.0004", which rounds to 0.
        if (!ParseAmount(text, amount) || amount <= 0) {
            return Message(400, "amount is not a decimal number of at least 0.001");
        }
        // Claiming the whole balance is allowed and leaves it at 0.
        if (amount > a.balance) {
            return Message(400, "amount is over the balance");
        }
        AddTransaction(a, -amount, "withdraw");
        return Object([&a](Json& json) {
            json.Key("lumexBalance");
            json.Double(Tokens(a.balance));
        });
    }

    static Reply ClassChange(Account& a, const rapidjson::Document& body)
    {
        int index = 0, newClass = 0;
        // Both members must be JSON ints; only owned Kobits can change class, and a recruit's
        // index gets the final 400.
        if (!IntMember(body, "kobitId", index) || !IntMember(body, "newClass", newClass) || newClass < 0 ||
            newClass >= 20) {
            return Message(400, "kobitId and newClass (0 to 19) are needed");
        }
        for (Kobit& k : a.owned) {
            if (k.index == index) {
                k.kobitClass = newClass;
                return Object([&](Json& json) {
                    json.Key("kobitId");
                    json.Int(index);
                    json.Key("newClass");
                    json.Int(newClass);
                });
            }
        }
        return Message(400, "A Kobit the account does not own");
    }

    // The fixed price list from kConsumables; filepath is always empty.
    static Reply ConsumablesConfig()
    {
        return Object([](Json& json) {
            json.Key("consumableCosts");
            json.StartArray();
            for (const ConsumableOffer& c : kConsumables) {
                json.StartObject();
                Str(json, "consumableId", c.id);
                json.Key("cost");
                json.Double(c.cost);
                Str(json, "name", c.name);
                Str(json, "filepath", "");
                Str(json, "descriptions", c.description);
                json.EndObject();
            }
            json.EndArray();
        });
    }

    Reply UpdateConsumable(Account& a, const rapidjson::Document& body)
    {
        std::string id;
        int quantity = 0;
        // quantity must be a nonzero int from -100 to 100.
        if (!StringMember(body, "consumableId", id) || !IntMember(body, "quantity", quantity) || quantity == 0 ||
            quantity > 100 || quantity < -100) {
            return Message(400, "consumableId and a quantity (-100 to 100, not 0) are needed");
        }
        const ConsumableOffer* offer = nullptr;
        // The last matching offer wins; the ids in the table are distinct.
        for (const ConsumableOffer& c : kConsumables) {
            offer = id == c.id ? &c : offer;
        }
        if (!offer) {
            return Message(400, "No such consumable");
        }
        // Every offered id was seeded, so the entry already exists before any check.
        int& held = a.consumables[id];
        if (quantity > 0) {
            // Cost per unit in thousandths times the quantity: 3 potions at 5.0 give 5000 * 3 =
            // 15000.
            const int64_t cost = std::llround(offer->cost * kMilli) * quantity;
            if (cost > a.balance) {
                return Message(400, "The balance is too low");
            }
            AddTransaction(a, -cost, "buy_consumable");
        } else if (held + quantity < 0) {
            return Message(400, "Not that many held");
        }
        held += quantity;
        return Object([&](Json& json) {
            Str(json, "consumableId", id);
            json.Key("quantity");
            json.Int(held);
            json.Key("lumexBalance");
            json.Double(Tokens(a.balance));
        });
    }

    // totalUsers is the same account count for both modes.
    static void StatsMembers(Json& json, const Account& a, int totalUsers)
    {
        json.Key("eloScore");
        json.Double(a.elo);
        json.Key("numWins");
        json.Int(a.wins);
        json.Key("numLoses");
        json.Int(a.loses);
        json.Key("totalUsers");
        json.Int(totalUsers);
        json.Key("eloScore_Draft");
        json.Double(a.eloDraft);
        json.Key("numWins_Draft");
        json.Int(a.winsDraft);
        json.Key("numLoses_Draft");
        json.Int(a.losesDraft);
        json.Key("totalUsers_Draft");
        json.Int(totalUsers);
    }

    // The accounts by points of a board, best first.
    std::vector<const Account*> Board(bool draft) const
    {
        std::vector<const Account*> board;
        for (const Account& a : accounts) {
            board.push_back(&a);
        }
        // Descending by the chosen elo; stable_sort keeps seed order among equal points.
        std::stable_sort(board.begin(), board.end(), [draft](const Account* x, const Account* y) {
            return (draft ? x->eloDraft : x->elo) > (draft ? y->eloDraft : y->elo);
        });
        return board;
    }

    // rest is the path after the prefix, such as "elo4extreme/alltime" or "elo2draft/users/"
    // followed by a platform id; only these two board codes exist.
    Reply Leaderboards(const std::string& rest, const std::map<std::string, std::string>& query)
    {
        const size_t slash = rest.find('/');
        const std::string code = rest.substr(0, slash);
        if (slash == std::string::npos || (code != "elo4extreme" && code != "elo2draft")) {
            return Message(404, "No such leaderboard");
        }
        const bool draft = code == "elo2draft";
        const std::vector<const Account*> board = Board(draft);
        const std::string what = rest.substr(slash + 1);
        if (what.rfind("users/", 0) == 0) {
            const std::string id = what.substr(6);
            // The rank is the 1-based position on the sorted board.
            for (size_t i = 0; i < board.size(); ++i) {
                if (board[i]->platformUserId == id) {
                    return Object([&](Json& json) {
                        json.Key("allTime");
                        json.StartObject();
                        json.Key("rank");
                        json.Int(static_cast<int>(i) + 1);
                        json.Key("point");
                        json.Double(draft ? board[i]->eloDraft : board[i]->elo);
                        json.EndObject();
                    });
                }
            }
            return Message(404, "No rank for this user");
        }
        if (what != "alltime") {
            return Message(404, "not found");
        }
        // The same paging rules as Balance, best entry first.
        long limit = 0, offset = 0;
        const auto l = query.find("limit");
        const auto o = query.find("offset");
        if (l == query.end() || o == query.end() || !ParseInt(l->second, 0, kMaxPageSize, limit) ||
            !ParseInt(o->second, 0, 1000000, offset)) {
            return Message(400, "limit (0 to 100) and offset are needed");
        }
        return Object([&](Json& json) {
            json.Key("data");
            json.StartArray();
            // An offset past the board gives an empty data array.
            for (long i = offset; i < std::min(static_cast<long>(board.size()), offset + limit); ++i) {
                const Account* a = board[static_cast<size_t>(i)];
                json.StartObject();
                Str(json, "userId", a->platformUserId);
                json.Key("point");
                json.Double(draft ? a->eloDraft : a->elo);
                json.EndObject();
            }
            json.EndArray();
        });
    }

    // Stats of any accounts asked for, not only the caller's; ids that are not strings or match no
    // account are skipped.
    Reply UsersStats(const rapidjson::Document& body)
    {
        const auto ids = body.FindMember("clientIds");
        if (ids == body.MemberEnd() || !ids->value.IsArray()) {
            return Message(400, "clientIds is needed");
        }
        return Object([&](Json& json) {
            json.Key("usersStats");
            json.StartArray();
            for (const rapidjson::Value& id : ids->value.GetArray()) {
                // The same id listed twice is written twice.
                const Account* a = id.IsString() ? FindByPlatformId(id.GetString()) : nullptr;
                if (!a) {
                    continue;
                }
                json.StartObject();
                Str(json, "clientId", a->platformUserId);
                Str(json, "userId", a->userName);
                json.Key("numWins");
                json.Int(a->wins);
                json.Key("numLoses");
                json.Int(a->loses);
                json.Key("numWins_Draft");
                json.Int(a->winsDraft);
                json.Key("numLoses_Draft");
                json.Int(a->losesDraft);
                json.EndObject();
            }
            json.EndArray();
        });
    }

    // Needs no token; the list is the same for every caller.
    static Reply BattleHistory(const std::map<std::string, std::string>& query)
    {
        long page = 0;
        const auto p = query.find("page");
        if (p == query.end() || !ParseInt(p->second, 0, 1000000, page)) {
            return Message(400, "page is needed");
        }
        return Object([page](Json& json) {
            json.Key("battleHistory");
            json.StartArray();
            // Page p covers battles 6p to 6p + 5, capped at 7: page 1 holds only i = 6.
            for (long i = page * kBattlesPerPage; i < std::min<long>(kBattles, (page + 1) * kBattlesPerPage); ++i) {
                json.StartObject();
                Str(json, "battleName", "Skirmish " + std::to_string(i + 1));
                json.Key("kobits");
                json.StartArray();
                for (int k = 0; k < 3; ++k) {
                    json.StartObject();
                    json.Key("class");
                    // The three Kobits' classes are (i + 5k) % 20: battle i = 2 gives 2, 7 and 12.
                    json.Int(static_cast<int>((i + k * 5) % 20));
                    json.EndObject();
                }
                json.EndArray();
                json.Key("battleWon");
                // Every third battle, i = 2, 5 and so on, is a loss.
                json.Bool(i % 3 != 2);
                Str(json, "mapName", kMap);
                json.EndObject();
            }
            json.EndArray();
            json.Key("totalCount");
            json.Int(kBattles);
        });
    }

    // The routes of the backend that want a token and the caller's own user name.
    Reply OwnData(Account& a, const HttpRequestRecord& request, const std::map<std::string, std::string>& query)
    {
        // Routes are matched on "METHOD path", so a known path under another method is not found.
        const std::string route = request.method + " " + request.path;
        static const std::set<std::string> kQueryRoutes = {
            "GET /accounts/get_account", "GET /accounts/get_recruit_characters",
            "GET /accounts/get_account_characters", "GET /inventory/inventory", "GET /lumexs/lumex_balance",
            "GET /lumexs/pending_claim", "GET /multiplayer/get_stats", "GET /accounts/get_player_timeouts"};
        static const std::set<std::string> kBodyRoutes = {
            "POST /accounts/register_account", "POST /accounts/update_recruit_characters",
            "POST /inventory/get_equipment", "POST /inventory/set_equipment", "POST /lumexs/claim_lumexs",
            "POST /lumexs/class_change", "POST /inventory/update_consumable"};
        std::string userId;
        rapidjson::Document body;
        // Query routes take userId from the query, body routes from a JSON object body; any other
        // route under the backend prefixes is 404.
        if (kQueryRoutes.count(route)) {
            const auto u = query.find("userId");
            if (u == query.end()) {
                return Message(400, "userId is needed");
            }
            userId = u->second;
        } else if (kBodyRoutes.count(route)) {
            if (!ParseBody(request.body, body) || !body.IsObject() || !StringMember(body, "userId", userId)) {
                return Message(400, "A JSON object with userId is needed");
            }
        } else {
            return Message(404, "not found");
        }
        // A token reaches only its own account's data.
        if (userId != a.userName) {
            return Message(403, "Another user's data");
        }
        if (route == "GET /accounts/get_account") {
            return a.registered ? AccountRecord(a) : Message(404, "No account");
        }
        if (route == "POST /accounts/register_account") {
            std::string clientId, walletId;
            if (!StringMember(body, "clientId", clientId) || !StringMember(body, "walletId", walletId)) {
                return Message(400, "clientId and walletId are needed");
            }
            // Registration checks clientId against the account's platform id; walletId is required
            // but not stored.
            if (clientId != a.platformUserId) {
                return Message(403, "Another user's platform id");
            }
            a.registered = true;
            return AccountRecord(a);
        }
        if (route == "GET /accounts/get_account_characters") {
            return a.registered ? RecruitList(a) : Message(404, "No account");
        }
        if (route == "GET /accounts/get_recruit_characters") {
            return RecruitOptions(a);
        }
        if (route == "POST /accounts/update_recruit_characters") {
            return UpdateRecruits(a, body);
        }
        if (route == "GET /inventory/inventory") {
            return Inventory(a);
        }
        if (route == "POST /inventory/get_equipment") {
            return GetEquipment(a, body);
        }
        if (route == "POST /inventory/set_equipment") {
            return SetEquipment(a, body);
        }
        if (route == "GET /lumexs/lumex_balance") {
            return Balance(a, query);
        }
        if (route == "GET /lumexs/pending_claim") {
            return Message(404, "No pending claim"); // claims are paid at once
        }
        if (route == "POST /lumexs/claim_lumexs") {
            return Claim(a, body);
        }
        if (route == "POST /lumexs/class_change") {
            return ClassChange(a, body);
        }
        if (route == "POST /inventory/update_consumable") {
            return UpdateConsumable(a, body);
        }
        if (route == "GET /multiplayer/get_stats") {
            const int total = static_cast<int>(accounts.size());
            return Object([&](Json& json) { StatsMembers(json, a, total); });
        }
        // GET /accounts/get_player_timeouts
        return Object([](Json& json) {
            json.Key("timeout");
            json.Bool(false);
        });
    }

    Reply Route(const HttpRequestRecord& request)
    {
        const std::string& path = request.path;
        const size_t q = request.target.find('?');
        // Query fields come from the part of the target after its first '?', and there are none
        // without one.
        const auto query = Fields(q == std::string::npos ? "" : request.target.substr(q + 1));
        const bool get = request.method == "GET";
        const bool post = request.method == "POST";
        // The size check runs before every route, the ones without a token included.
        if (std::optional<Reply> refusal = BodyRefusal(request, request.body.size())) {
            return *refusal;
        }
        // The routes up to access_token_owner need no bearer token.
        if (get && path == "/orvane_version") {
            return Object([](Json& json) { Str(json, "gameVersion", ORVANE_VERSION); });
        }
        if (post && path == "/iam/oauth/token") {
            return Token(request);
        }
        if (get && path == "/servers") {
            return {200, ServerListJson(options.servers)};
        }
        if (get && path == "/kobits_search") {
            return BattleHistory(query);
        }
        if (get && path == "/local/access_token_owner") {
            // The lobby and the game server, as programs of their own, ask whose a client's token is.
            const Account* owner = Bearer(request);
            // The token checked is the one in this request's own authorization header.
            return owner ? Object([owner](Json& json) { Str(json, "user", owner->userName); })
                         : Message(401, "Unauthorized");
        }
        const bool platformUser = get && path.rfind(kUsersPrefix, 0) == 0;
        const bool leaderboard = get && path.rfind(kLeaderboardsPrefix, 0) == 0;
        const bool usersStats = post && path == "/multiplayer/get_users_stats";
        // Any method on these prefixes counts as backend; OwnData then refuses the method and path
        // pairs it does not know.
        const bool backend = path.rfind("/accounts/", 0) == 0 || path.rfind("/inventory/", 0) == 0 ||
                             path.rfind("/lumexs/", 0) == 0 || path == "/multiplayer/get_stats";
        if (!platformUser && !leaderboard && !usersStats && !backend) {
            return Message(404, "not found");
        }
        // Every route from here on needs a current access token.
        Account* account = Bearer(request);
        if (!account) {
            return Message(401, "Unauthorized");
        }
        if (platformUser) {
            // rest is the user id followed by "/nft/account" or "/nft/assets"; anything else is
            // 404, and another user's id is 403.
            const std::string rest = path.substr(std::string(kUsersPrefix).size());
            const size_t slash = rest.find('/');
            const std::string id = rest.substr(0, slash);
            const std::string what = slash == std::string::npos ? "" : rest.substr(slash);
            if (what != "/nft/account" && what != "/nft/assets") {
                return Message(404, "not found");
            }
            if (id != account->platformUserId) {
                return Message(403, "Another user's data");
            }
            return what == "/nft/account" ? Object([account](Json& json) { Str(json, "address", account->wallet); })
                                          : OwnedKobits(*account);
        }
        if (leaderboard) {
            return Leaderboards(path.substr(std::string(kLeaderboardsPrefix).size()), query);
        }
        if (get && path == "/inventory/get_consumables_config") {
            return ConsumablesConfig(); // the same price list for everyone: no user to check
        }
        if (usersStats) {
            rapidjson::Document body;
            if (!ParseBody(request.body, body) || !body.IsObject()) {
                return Message(400, "A JSON object is needed");
            }
            return UsersStats(body);
        }
        // The remaining backend routes are each tied to the caller's own user name.
        return OwnData(*account, request, query);
    }
};

// Seed runs before the handlers are set, so the accounts exist before any request; the handler
// captures this and calls Handle.
LocalBackend::LocalBackend(LocalBackendOptions options) : m_state(std::make_unique<State>())
{
    m_state->options = std::move(options);
    m_state->Seed();
    m_state->server.SetRecordRequests(false); // nothing reads them back, and local play may run for hours
    m_state->server.SetReadLimit(m_state->options.readLimit);
    m_state->server.SetHandler([this](const HttpRequestRecord& request) { return Handle(request); });
    // The head check sees only the declared length: a body too large is answered at once and
    // logged through Answer, without reading the body or taking the state mutex.
    m_state->server.SetHeadCheck([state = m_state.get()](const HttpRequestRecord& head, size_t bodyBytes) {
        std::optional<Reply> refusal = BodyRefusal(head, bodyBytes);
        return refusal ? std::optional<HttpReply>(state->Answer(head, std::move(*refusal))) : std::nullopt;
    });
}

// The destructor body runs before m_state is destroyed, so the server is stopped while the state
// its handlers use still exists.
LocalBackend::~LocalBackend()
{
    Stop();
}

// Passes the port to the server unchanged and returns its result.
bool LocalBackend::Start(int port)
{
    return m_state->server.Start(port);
}

void LocalBackend::Stop()
{
    m_state->server.Stop();
}

int LocalBackend::Port() const
{
    return m_state->server.Port();
}

std::string LocalBackend::BaseUrl() const
{
    return m_state->server.BaseUrl();
}

HttpReply LocalBackend::Handle(const HttpRequestRecord& request)
{
    // Route runs under the state mutex; Answer, which only logs and wraps the reply, runs after
    // the mutex is released.
    Reply reply;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        reply = m_state->Route(request);
    }
    return m_state->Answer(request, std::move(reply));
}

// The user name of a current access token, or nothing once the token has expired or its session
// was dropped.
std::optional<std::string> LocalBackend::AccessTokenOwner(const std::string& accessToken) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    const Account* owner = m_state->TokenOwner(accessToken);
    return owner ? std::optional<std::string>(owner->userName) : std::nullopt;
}

// Recruits first, then owned Kobits, all at level 20; owned ones get speed score 10 and recruits
// 0. The result is empty when no account has the name.
std::vector<LocalPartyMember> LocalBackend::Party(const std::string& userName) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    std::vector<LocalPartyMember> party;
    for (const Account& a : m_state->accounts) {
        if (a.userName != userName) {
            continue;
        }
        auto add = [&party](const Kobit& k, const std::map<int, Equipment>& equipment, bool recruit) {
            LocalPartyMember m;
            m.kobitIndex = k.index;
            m.name = k.name;
            m.kobitClass = k.kobitClass;
            m.level = 20;
            m.speedScore = recruit ? 0 : 10;
            m.isRecruit = recruit;
            const auto e = equipment.find(k.index);
            // Without stored equipment the slots are left as constructed.
            if (e != equipment.end()) {
                m.rightWeapon = e->second.rightHand;
                m.leftWeapon = e->second.leftHand;
                m.head = e->second.head;
                m.body = e->second.body;
                m.hands = e->second.hands;
                m.feet = e->second.feet;
                m.accessory = e->second.accessory;
                m.pet = e->second.pet;
            }
            party.push_back(std::move(m));
        };
        for (const Kobit& k : a.recruits) {
            add(k, a.recruitEquipment, true);
        }
        for (const Kobit& k : a.owned) {
            add(k, a.ownedEquipment, false);
        }
    }
    return party;
}

// The ids every account's inventory lists, in the same order, the unidentified one last.
std::vector<std::string> LocalBackend::SeededItemIds()
{
    std::vector<std::string> ids(std::begin(kSeededItems), std::end(kSeededItems));
    ids.emplace_back(kUnidentified);
    return ids;
}

// The ids of kConsumables in table order.
std::vector<std::string> LocalBackend::SeededConsumableIds()
{
    std::vector<std::string> ids;
    for (const ConsumableOffer& c : kConsumables) {
        ids.emplace_back(c.id);
    }
    return ids;
}

// The indices Seed and Offer give: for each account its three owned, then its six offered, nine
// per account. Account 0 gives 1000 to 1002, then 2001, 2003, 2004, 2005, 2016 and 2021.
std::vector<int> LocalBackend::SeededKobitIndices(int accountCount)
{
    std::vector<int> indices;
    for (int a = 0; a < accountCount; ++a) {
        for (int i = 0; i < 3; ++i) {
            indices.push_back(OwnedIndex(a, i));
        }
        for (int i = 0; i < kRecruitOptions; ++i) {
            indices.push_back(Offer(a, i).index);
        }
    }
    return indices;
}

// The map named in every battle-history entry.
const char* LocalBackend::MapName()
{
    return kMap;
}
