// The wallet: the badge that slides in with the main menu, the wallet panel with the balance, the
// claim popup and the transaction list, eight rows to a page. Everything shown comes from the
// backend's replies; the screens only read them.
#include "game/TeskGame.h"
#include "game/screens/GuiColumnClip.h"

#include "gui/screens/JsonPaging.h"
#include "gui/screens/WalletRows.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// As on the other screens, each colour fixes its RGB and fades by the alpha it is given.
GuiColour WalletBrown(float a) { return MakeGuiColour(0.667f, 0.498f, 0.431f, a); }
GuiColour WalletCream(float a) { return MakeGuiColour(1.0f, 0.937f, 0.843f, a); }
GuiColour WalletDark(float a) { return MakeGuiColour(0.506f, 0.322f, 0.251f, a); }
GuiColour WalletLight(float a) { return MakeGuiColour(0.878f, 0.737f, 0.651f, a); }
GuiColour WalletRed(float a) { return MakeGuiColour(0.75f, 0.1f, 0.05f, a); }

const char* WalletAddressText(const std::string& address)
{
    // An empty address shows the fallback text. Otherwise the pointer refers into the caller's
    // string and is valid only while that string is unchanged.
    return address.empty() ? "No linked Wallet." : address.c_str();
}

} // namespace

std::string TeskGame::LumexBalanceFailureText() const
{
    // An empty result means no failure. Only server failure statuses produce text, worded by the
    // same function as the login status line.
    return IsServerFailureStatus(m_lumexBalanceFailure)
               ? GetLoginStatusText(m_lumexBalanceFailure, m_lumexBalanceFailureStatus)
               : std::string();
}

void TeskGame::RenderWalletBadge()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    // The badge slides with its fade rather than fading: alpha 0 puts it at W + 20, off the right
    // edge, and alpha 1 at W − 480. It is always drawn at full opacity.
    const float bx = (1.0f - m_walletBadgeFade.alpha) * 500.0f + W - 480.0f;
    DrawGuiImage(bx, 15.0f, 450.0f, 100.0f, 1.0f, m_walletBackground);
    DrawGuiImage(bx + 22.0f, 37.0f, 56.0f, 56.0f, 1.0f, m_walletPfp);
    DrawShadowedText("memo", 25.0f, 2.0f, WalletBrown(1.0f), WalletCream(1.0f), bx + 90.0f, H - 69.0f, "Wallet:",
                     false, false);
    DrawShadowedText("memo", 18.0f, 1.0f, WalletBrown(1.0f), WalletCream(1.0f), bx + 90.0f, H - 87.0f,
                     WalletAddressText(m_walletAddress), false, false);
}

void TeskGame::RenderWalletDetails()
{
    const float A = m_walletFade.alpha;
    if (A <= 0.0f) {
        return;
    }
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    // The origin is reset only after the alpha check, so a hidden wallet leaves it untouched.
    m_guiOrigin = glm::vec2(0.0f, 0.0f);
    // One buffer serves every formatted line below in turn.
    char line[96];

    DrawGuiImage(W - 480.0f, 15.0f, 450.0f, 170.0f, A, m_walletDetailsCompactBackground);
    DrawGuiImage(W - 458.0f, 37.0f, 56.0f, 56.0f, A, m_walletPfp);
    DrawShadowedText("memo", 25.0f, 2.0f, WalletBrown(A), WalletCream(A), W - 390.0f, H - 69.0f, "Wallet:", false,
                     false);
    DrawShadowedText("memo", 18.0f, 1.0f, WalletBrown(A), WalletCream(A), W - 390.0f, H - 87.0f,
                     WalletAddressText(m_walletAddress), false, false);
    DrawGuiImage(W - 448.0f, 125.0f, 32.0f, 32.0f, A, m_walletLumexToken);
    const std::string failure = LumexBalanceFailureText();
    // This is the same rule as the shop panel: the balance hides only when the request failed and
    // none was ever received.
    if (failure.empty() || m_lumexBalanceKnown) {
        std::snprintf(line, sizeof(line), "%.3f LUMEXS", static_cast<double>(m_lumexBalance));
        DrawShadowedText("memo", 30.0f, 2.0f, WalletDark(A), WalletLight(A), W - 402.0f, H - 157.0f, line, false,
                         false);
    }
    if (!failure.empty()) {
        DrawShadowedText("memo", 18.0f, 2.0f, WalletRed(A), WalletLight(A), W - 390.0f, H - 108.0f, failure.c_str(),
                         false, false);
    }
    if (m_hasPendingClaim) {
        // A pending claim shows as a negative amount: 1.5 prints "-1.500 pending".
        std::snprintf(line, sizeof(line), "-%.3f pending", static_cast<double>(m_pendingClaimAmount));
        DrawShadowedText("memo", 18.0f, 2.0f, WalletRed(A), WalletLight(A), W - 376.0f, H - 172.0f, line, false,
                         false);
    }

    if (m_claimPopupOpen) {
        DrawGuiImage(W / 2.0f - 225.0f, H / 2.0f - 250.0f, 450.0f, 500.0f, A, m_walletClaimPopupBackground);
        const char* question = "How many LUMEX tokens do you want to withdraw to your wallet?";
        DrawTextBox("memo", 30.0f, WalletLight(A), W / 2.0f - 185.0f, H / 2.0f + 135.0f, 370.0f, question, true);
        DrawTextBox("memo", 30.0f, WalletDark(A), W / 2.0f - 183.0f, H / 2.0f + 137.0f, 370.0f, question, true);
        // "%%" prints a literal percent sign, so 25 shows as "25%".
        std::snprintf(line, sizeof(line), "%i%%", m_tokenClaimPercent);
        DrawShadowedText("memo", 60.0f, 3.0f, MakeGuiColour(0.206f, 0.129f, 0.101f, A), WalletLight(A), W / 2.0f,
                         H / 2.0f + 10.0f, line, true, false);
        RenderOptionsSlider(static_cast<float>(m_tokenClaimPercent), false, W / 2.0f - 151.0f, H / 2.0f + 5.0f, A);
        DrawGuiImage(W / 2.0f - 162.0f, H / 2.0f + 64.0f, 54.0f, 54.0f, A, m_walletLumexToken);
        // The withdrawal shown is the percent of the balance: 25% of 8 prints "2.000 LUMEXS".
        std::snprintf(line, sizeof(line), "%.3f LUMEXS",
                      static_cast<double>(static_cast<float>(m_tokenClaimPercent) / 100.0f * m_lumexBalance));
        DrawShadowedText("memo", 42.0f, 2.0f, WalletDark(A), WalletLight(A), W / 2.0f - 95.0f, H / 2.0f - 114.0f,
                         line, false, false);
    }

    if (!m_transactionsOpen) {
        return;
    }
    DrawGuiImage(W / 2.0f - 400.0f, H / 2.0f - 275.0f, 800.0f, 550.0f, A, m_walletTransactionsBackground);
    const struct {
        const char* text;
        float x;
    } heads[4] = {{"DATE", -310.0f}, {"TYPE", -70.0f}, {"AMOUNT", 90.0f}, {"BALANCE", 260.0f}};
    for (const auto& head : heads) {
        DrawText("memo", 32.0f, WalletBrown(A), W / 2.0f + head.x, H / 2.0f + 215.0f, head.text, true, false);
    }
    // The frame's own reference: a reply applied meanwhile can't free the rows being drawn.
    const std::shared_ptr<rapidjson::Document> reply = m_transactionsDocument;
    if (!reply) {
        return;
    }
    // A reply that isn't a JSON object shows the error text and stops; with no reply at all only
    // the heads are drawn.
    if (!reply->IsObject()) {
        const GuiColour error = MakeGuiColour(0.713f, 0.184f, 0.066f, A);
        const GuiColour shadow = MakeGuiColour(1.0f, 0.318f, 0.038f, A);
        DrawShadowedText("memo", 36.0f, 1.0f, error, shadow, W / 2.0f, H / 2.0f + 39.0f,
                         "Error occured while fetching wallet transactions.", true, false);
        DrawShadowedText("memo", 36.0f, 1.0f, error, shadow, W / 2.0f, H / 2.0f + 3.0f, "Please try again later.",
                         true, false);
        return;
    }
    const int64_t total = JsonCount(*reply, "numTotalTransactions");
    const int64_t pages = PageCount(total, m_transactionsPerPage);
    std::snprintf(line, sizeof(line), "Page %lld of %lld",
                  static_cast<long long>(pages > 0 ? static_cast<int64_t>(m_transactionsPage) + 1 : 0),
                  static_cast<long long>(pages));
    DrawShadowedText("memo", 25.0f, 1.0f, WalletDark(A), WalletLight(A), W / 2.0f, H / 2.0f - 260.0f, line, true,
                     false);
    // A zero total or a non-positive page size leaves just the page line.
    if (total <= 0 || m_transactionsPerPage <= 0) {
        return;
    }
    const auto list = reply->FindMember("transactions");
    // A missing or non-array "transactions" member draws no rows.
    if (list == reply->MemberEnd() || !list->value.IsArray()) {
        return;
    }
    // The window has room for one page: a longer list is cut there.
    const rapidjson::SizeType rows =
        std::min<rapidjson::SizeType>(list->value.Size(), static_cast<rapidjson::SizeType>(m_transactionsPerPage));
    for (rapidjson::SizeType i = 0; i < rows; ++i) {
        const TransactionRowData row = ReadTransactionRow(list->value[i]);
        // Rows are 54 px apart, going down from H/2 + 175.
        RenderTransactionRow(W / 2.0f - 400.0f, H / 2.0f + 175.0f - 54.0f * static_cast<float>(i), A, row.date,
                             row.type, row.id, row.details, row.amount, row.endBalance);
    }
}

void TeskGame::RenderTransactionRow(float x, float y, float alpha, const std::string& date, const std::string& type,
                                    const std::string& id, const std::string& details, float amount,
                                    float endBalance)
{
    const float H = static_cast<float>(m_windowHeight);
    const float A = alpha;
    const TransactionTypeLook look = GetTransactionTypeLook(type);
    // The table's order follows look.icon, which indexes it directly, so GetTransactionTypeLook
    // must give a value from 0 to 7.
    const int icons[8] = {m_iconUnknown,     m_iconWithdraw, m_iconBattleWon, m_iconRenameKobit,
                          m_iconClassChange, m_iconPurchase, m_iconRepair,    m_iconIdentify};
    int icon = icons[look.icon];
    // For a won item the details field holds an equipment id. That item's picture replaces the
    // type icon when it is found and its image is nonzero.
    if (type == "wonNFTItem" && m_itemManager) {
        const Equipment* won = m_itemManager->FindEquipmentById(details);
        if (won && won->imageId != 0) {
            icon = won->imageId;
        }
    }
    // Spent amounts are red, the OTHER form stays dark, and every other form is green.
    GuiColour amountColour = WalletDark(A);
    if (look.amountForm == TRANSACTION_AMOUNT__SPENT) {
        amountColour = WalletRed(A);
    } else if (look.amountForm != TRANSACTION_AMOUNT__OTHER) {
        amountColour = MakeGuiColour(0.106f, 0.51f, 0.157f, A);
    }

    // H − y − 25 places the 50-px panel's image around the row's text line.
    DrawGuiImage(x + 15.0f, H - y - 25.0f, 770.0f, 50.0f, A, m_transactionPanelBackground);
    DrawShadowedText("memo", 20.0f, 1.0f, WalletDark(A), WalletLight(A), x + 28.0f, y,
                     FormatTransactionDate(date).c_str(), false, false);
    // The row's columns end at the next column's icon or text: an id, a type or a figure the backend
    // sends wider than its column is cut there.
    const std::string secondLine = look.shortenId ? ShortenTransactionId(id) : id;
    {
        // The braces end each clip before the next column draws. The columns run from x + 28 to
        // 256, 306 to 456, 460 to 561 and 620 to 781.
        const GuiColumnClip clip(m_guiCanvas, "memo", 20.0f, secondLine.c_str(), x + 28.0f, x + 256.0f, H);
        DrawShadowedText("memo", 20.0f, 1.0f, WalletDark(A), WalletLight(A), x + 28.0f, y - 22.0f, secondLine.c_str(),
                         false, false);
    }
    DrawGuiImage(x + 260.0f, H - y - 18.0f, 36.0f, 36.0f, A, icon);
    {
        const GuiColumnClip clip(m_guiCanvas, "memo", 24.0f, look.text.c_str(), x + 306.0f, x + 456.0f, H);
        DrawShadowedText("memo", 24.0f, 1.0f, WalletDark(A), WalletLight(A), x + 306.0f, y - 14.0f, look.text.c_str(),
                         false, false);
    }
    const std::string shownAmount = FormatTransactionAmount(look.amountForm, amount);
    {
        const GuiColumnClip clip(m_guiCanvas, "memo", 20.0f, shownAmount.c_str(), x + 460.0f, x + 561.0f, H);
        DrawShadowedText("memo", 20.0f, 1.0f, amountColour, WalletLight(A), x + 460.0f, y - 10.0f, shownAmount.c_str(),
                         false, false);
    }
    DrawGuiImage(x + 565.0f, H - y - 22.0f, 42.0f, 42.0f, A, m_walletLumexToken);
    char balance[64];
    std::snprintf(balance, sizeof(balance), "%.3f", static_cast<double>(endBalance));
    // This last clip lives to the end of the method, so it still covers the balance drawn after
    // it.
    const GuiColumnClip clip(m_guiCanvas, "memo", 32.0f, balance, x + 620.0f, x + 781.0f, H);
    DrawShadowedText("memo", 32.0f, 2.0f, WalletDark(A), WalletLight(A), x + 620.0f, y - 14.0f, balance, false,
                     false);
}
