#pragma once
// The game's projectiles: the models they fly as (loaded once at start-up, one list per
// ProjectileType) and the live projectiles in creation order. Each frame moves them along their
// paths, feeds their trails, plays the owner's show sound when one appears and frees those that
// landed the frame before. Main thread only; runs on the instance renderer's no-GPU mode as well.

#include "battle/Projectile.h"
#include "characters/CharacterEnums.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

class InstanceRenderer;
class Player;
class QbtModel;
class Renderer;
class TrailManager;

class ProjectileManager {
public:
    ProjectileManager(Renderer* renderer, InstanceRenderer* instanceRenderer, TrailManager* trailManager);
    ~ProjectileManager();
    ProjectileManager(const ProjectileManager&) = delete;
    ProjectileManager& operator=(const ProjectileManager&) = delete;

    // Loads the fourteen projectile models into their lists.
    void LoadModels();
    // Loads one model file into the type's list and makes its instanced template from its first
    // matrix; a file that is missing or holds no matrix gets no template.
    void LoadModel(int type, const std::string& path);

    // Null (after an error line) when the model path has no template or the template is full.
    Projectile* CreateProjectile(const std::string& modelPath, const glm::vec3& start, const glm::vec3& end,
                                 float scale, float value, float startDelay, int type, bool arc, bool tilt,
                                 Player* owner);
    void Update(float dt);
    // The character is going away: its projectiles fly on without it.
    void ForgetOwner(const Player* owner);

    // The type's models (empty for a type out of range).
    const std::vector<std::unique_ptr<QbtModel>>& GetModels(int type) const;
    const std::vector<std::unique_ptr<Projectile>>& GetProjectiles() const { return m_projectiles; }

    Renderer* m_renderer;
    InstanceRenderer* m_instanceRenderer;
    // Created after the projectiles at start-up; linked before the first projectile is made.
    TrailManager* m_trailManager;

private:
    void MoveProjectile(Projectile& p, float dt);
    void Land(Projectile& p);

    std::vector<std::unique_ptr<Projectile>> m_projectiles;
    std::vector<std::unique_ptr<QbtModel>> m_models[kProjectileTypeCount];
};
