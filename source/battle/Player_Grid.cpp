// The tile grid's view of a battle character: eased moves with its tile, placement and the area preview.
#include "battle/Player.h"

#include "skills/Skill.h"

void Player::StartPositionTrack(const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                                EasingFunction easing)
{
    // Elapsed time starts at zero on every call, so a running track is replaced and restarts from
    // `from` with the given delay and easing.
    m_tilePositionTrack = {true, duration, from, to, 0.0f, delay, easing};
}

void Player::StartRotationTrack(const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                                EasingFunction easing)
{
    m_tileRotationTrack = {true, duration, from, to, 0.0f, delay, easing};
}

void Player::PlaceAt(const glm::vec3& point)
{
    // Setting the start position too makes the point the new base rather than an offset from the
    // old one.
    m_position = point;
    m_startPosition = point;
}

AreaPreviewRule Player::GetAreaPreview() const
{
    AreaPreviewRule rule;
    // The radius comes from the character's progress even with no skill chosen; shape and flags
    // then keep their defaults.
    rule.radius = m_progress.m_areaRadius;
    if (m_selectedSkill) {
        rule.shape = m_selectedSkill->m_rangeShape;
        rule.outsideRange = m_selectedSkill->m_areaHitsAll;
        rule.self = m_selectedSkill->m_targetsSelf;
    }
    return rule;
}
