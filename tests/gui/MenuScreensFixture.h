/*
 * Extends the item screens' fixture. The constructor numbers the options, wallet, inventory and
 * pause-menu image slots in list order and saves the audio manager's enable flags and volumes,
 * which the destructor writes back. TextCalls returns every draw of one text.
 */
#pragma once
// The options menu, wallet, inventory and debug screens on the recording canvas: the item screens'
// fixture with the images of these screens numbered too (from 95000).

#include "ItemScreensFixture.h"

#include "AudioManager/AudioManager.h"

struct MenuScreensFixture : ItemScreensFixture {
    MenuScreensFixture()
    {
        // The 47 listed slots get 95000 to 95046; the pause tabs follow from 95047.
        int next = 95000;
        GuiImageSet& s = game;
        for (int* slot :
             {&s.m_optionsMenuBackground, &s.m_menuHighlightOptionsBackground, &s.m_optionsMenuTabHighlight,
              &s.m_checkboxBackground, &s.m_checkboxBackgroundDisabled, &s.m_checkboxValueSlider,
              &s.m_checkboxValueSliderDisabled, &s.m_sliderPoint, &s.m_sliderPointDisabled, &s.m_sliderEndLeft,
              &s.m_sliderMiddle, &s.m_sliderEndRight, &s.m_sliderEndLeftDisabled, &s.m_sliderMiddleDisabled,
              &s.m_sliderEndRightDisabled, &s.m_sliderEndSelectedLeft, &s.m_sliderMiddleSelected,
              &s.m_sliderEndSelectedRight, &s.m_sliderEndSelectedLeftDisabled, &s.m_sliderMiddleSelectedDisabled,
              &s.m_sliderEndSelectedRightDisabled, &s.m_controllerGuide, &s.m_selectionCursor,
              &s.m_walletBackground, &s.m_walletPfp, &s.m_walletDetailsCompactBackground,
              &s.m_walletClaimPopupBackground, &s.m_walletTransactionsBackground, &s.m_transactionPanelBackground,
              &s.m_iconUnknown, &s.m_iconWithdraw, &s.m_iconBattleWon, &s.m_iconRenameKobit, &s.m_iconClassChange,
              &s.m_iconPurchase, &s.m_iconRepair, &s.m_iconIdentify, &s.m_inventoryBackground,
              &s.m_equipChangeTabBackboundVerticalTopLeftEnd, &s.m_equipChangeTabBackboundVerticalLeftMiddle,
              &s.m_equipChangeTabBackboundVerticalBottomLeftEnd, &s.m_equipChangeTabVerticalLeftHighlight,
              &s.m_equipChangeTabBackboundVerticalTopRightEnd, &s.m_equipChangeTabBackboundVerticalRightMiddle,
              &s.m_equipChangeTabBackboundVerticalBottomRightEnd, &s.m_equipChangeTabVerticalRightHighlight,
              &s.m_pauseMenuScreenOverlay}) {
            *slot = next++;
        }
        // Interleaved: tab t gets 95047 + 2t and its selected icon gets 95048 + 2t, ending at
        // 95054.
        for (int t = 0; t < 4; ++t) {
            s.m_pauseMenuTabIcons[t] = next++;
            s.m_pauseMenuTabSelectedIcons[t] = next++;
        }
        // Saved so the destructor can put back the same seven values if a test changes them.
        AudioManager* audio = AudioManager::GetInstance();
        savedAudio = {audio->m_allAudioEnabled, audio->m_musicEnabled, audio->m_soundEffectsEnabled,
                      audio->m_foleyEnabled, audio->m_musicVolume, audio->m_soundEffectsVolume,
                      audio->m_foleyVolume};
    }
    ~MenuScreensFixture() override
    {
        AudioManager* audio = AudioManager::GetInstance();
        audio->m_allAudioEnabled = savedAudio.all;
        audio->m_musicEnabled = savedAudio.music;
        audio->m_soundEffectsEnabled = savedAudio.effects;
        audio->m_foleyEnabled = savedAudio.foley;
        audio->m_musicVolume = savedAudio.musicVolume;
        audio->m_soundEffectsVolume = savedAudio.effectsVolume;
        audio->m_foleyVolume = savedAudio.foleyVolume;
    }

    // The draws of a text in order (a shadowed text is four shadows and the text).
    std::vector<const GuiDrawCall*> TextCalls(const std::string& text) const
    {
        // Unlike TextCall, this keeps every match, in recording order, whatever its font.
        std::vector<const GuiDrawCall*> out;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && c.text == text) {
                out.push_back(&c);
            }
        }
        return out;
    }

private:
    // Unnamed type used only by this one member; {} zeroes it until the constructor fills it.
    struct {
        bool all, music, effects, foley;
        float musicVolume, effectsVolume, foleyVolume;
    } savedAudio {};
};
