#pragma once
// The best and the worst final level a stage allows, and how to run it for each: from a stage's
// time-table record and the shipped parameters, with the game's own rules (the stage layout's
// creation lists, the gate and item templates for where each doorway and item stands and how
// wide it is, ForceExperiencePoint for growth and evolution).
//
// The run is a sequence of choices: wherever doorways or items stand close together along the
// course, the runner's sideways offset decides what it touches. A choice's options are the
// stretches of the road (between the ±4.25 the steering allows) that touch one set of things; an
// option touching two doorways of one gate is no option (which one counts is up to the physics).
// An option is reachable when the runner can slide from the previous option's aim to its aim in
// the time between the two, at the drag speed of AutoPlayParam. Times are taken at the top run
// speed, which the runner never exceeds, so a plan called reachable always is.
//
// A plain class: no scene, only loaded assets (a designer tool can run it as it stands).

#include "data/TimeTable.h"
#include "game/GameDefine.h"
#include "game/stage/StageLayout.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forcerun {

class AutoPlayParam;
class CourseParam;
class GimmickParam;
class ObjectParam;
class PlayerParam;

class StageSolver {
public:
    /// Something the runner may touch: a gate's doorway or an item.
    struct Thing {
        bool isDoorway = false;
        int gate = -1;  // the gate's number in the stage for a doorway, else -1
        int item = -1;  // the item's index among the stage's items, else -1
        GameDefine::ForceType forceType = GameDefine::ForceType::Nomal;
        int earnExp = 0;        // items
        float distance = 0.0f;  // along the course, from its start
        float center = 0.0f;    // sideways, from the centre line (right is positive)
        float halfWidth = 0.0f; // sideways reach, the runner's body included
        float halfDepth = 0.0f; // reach along the course, the runner's body included
        int record = -1;        // its entry in the stage record's Gimmicks or Objects
        int piece = -1;         // the laid piece it stands on
        bool isPastPiece = false;  // an item placed past its piece's end, set down at the end
    };
    /// One stretch of road across a choice and what running there touches.
    struct Option {
        float from = 0.0f;
        float to = 0.0f;
        float aim = 0.0f;          // where the plan runs: the middle, kept off the stretch's ends
        std::vector<int> touches;  // indices into the choice's things, in the order they are met
    };
    /// Things whose reach along the course overlaps; the runner holds its aim through it all.
    struct Choice {
        float holdFrom = 0.0f;  // course distances
        float holdTo = 0.0f;
        std::vector<Thing> things;
        std::vector<Option> options;
    };
    /// One step of a plan: where to be across the road while passing a choice.
    struct Step {
        int choice = 0;
        int option = 0;
        float holdFrom = 0.0f;
        float holdTo = 0.0f;
        float aim = 0.0f;
        int levelAfter = 1;
        GameDefine::ForceType forceAfter = GameDefine::ForceType::Nomal;
        std::string what;  // "Fire doorway", "Fire item, Dark item" or "nothing"
    };
    struct Plan {
        bool isFound = false;
        int level = 1;
        int exp = 0;
        GameDefine::ForceType forceType = GameDefine::ForceType::Nomal;
        std::vector<Step> steps;
        /// The runner's aim across the road at a course distance: the step's aim while passing it,
        /// a straight slide between two steps, the last aim after the last.
        float AimAt(float distance) const;
    };
    /// The stage as the assembly lays it: the layout itself (its lists and its findings), where
    /// each laid piece starts and how long the course generator makes it, and every doorway and
    /// item with its reach, gates first, in creation order.
    struct Laid {
        bool isLaid = false;  // false when a piece has no template to measure: nothing to solve
        StageLayout layout;
        std::vector<float> pieceStarts;
        std::vector<float> pieceLengths;
        float goalStart = 0.0f;   // course distance where the goal piece begins
        float bodyRadius = 0.0f;  // the runner's, included in every thing's reach
        std::vector<Thing> things;
    };
    struct Result {
        std::vector<Choice> choices;
        Plan best;
        Plan worst;
    };
    /// What runs that pick at random among the reachable options come to.
    struct RandomRuns {
        int runs = 0;
        int wins = 0;     // runs that reach the goal at the winning level or above
        int stuck = 0;    // runs left with no reachable option at some choice (lost)
        std::vector<int> levels;  // levels[l]: runs that end at level l (index 0 unused)
        float WinRate() const { return runs > 0 ? static_cast<float>(wins) / static_cast<float>(runs) : 0.0f; }
    };

    StageSolver(std::shared_ptr<const PlayerParam> player, std::shared_ptr<const GimmickParam> gimmicks,
                std::shared_ptr<const ObjectParam> objects, std::shared_ptr<const CourseParam> course,
                std::shared_ptr<const AutoPlayParam> autoPlay, std::vector<int> requireExps);

    /// The shipped parameters and experience table, through the current world's assets; nullopt
    /// with the reason in `error` when one of them cannot be read.
    static std::optional<StageSolver> FromAssets(std::string* error);

    /// The stage's choices with their options, and its best and worst plans. A stage whose record
    /// cannot be laid comes back with no choices and plans for the goal alone.
    Result Solve(const TimeTable::Data& record) const;
    /// The stage's choices alone.
    std::vector<Choice> Choices(const TimeTable::Data& record) const;
    /// The stage laid, before its things are grouped into choices.
    Laid Lay(const TimeTable::Data& record) const;
    /// A plan that takes, at every choice, the option `pick` returns among the ones reachable
    /// from where the plan stands (`pick(n)` answers 0..n-1).
    Plan PickPlan(const std::vector<Choice>& choices, const std::function<int(int count)>& pick) const;

    /// `runs` plans through PickPlan, run k (from 0) on the engine's generator seeded with
    /// `firstSeed` + k, choosing uniformly among the reachable options as the random autoplay
    /// does. The generator is left at the last run's sequence.
    RandomRuns PlayRandom(const std::vector<Choice>& choices, int runs, std::uint64_t firstSeed = 1) const;

    /// Seconds from the start, at rest, to a course distance: the run speeds up evenly to its top
    /// speed over MaxSpeedDuration and holds it.
    float SecondsTo(float distance) const;
    /// Seconds the top speed takes over a course length.
    float SecondsOver(float length) const;

    /// Sideways world units a second the drag speed moves the runner.
    float LateralSpeed() const;
    /// Whether `option` of `next` can be reached from `fromAim` held until `fromDistance`.
    bool IsReachable(float fromAim, float fromDistance, const Choice& next, const Option& option) const;

    /// A plan as text, a line per step, for the log and for designers.
    static std::string Describe(const Plan& plan);

private:
    struct Grown {
        GameDefine::ForceType forceType;
        int exp;
        int level;
    };
    /// The runner's growth after the touches of these options, from a fresh start.
    Grown Grow(const std::vector<Choice>& choices, const std::vector<int>& optionPerChoice) const;
    Plan MakePlan(const std::vector<Choice>& choices, const std::vector<int>& optionPerChoice) const;
    float PlayerRadius() const;

    std::shared_ptr<const PlayerParam> m_PlayerParam;
    std::shared_ptr<const GimmickParam> m_GimmickParam;
    std::shared_ptr<const ObjectParam> m_ObjectParam;
    std::shared_ptr<const CourseParam> m_CourseParam;
    std::shared_ptr<const AutoPlayParam> m_AutoPlayParam;
    // Shared with the experience objects the solver grows (they keep a reference).
    std::shared_ptr<const std::vector<int>> m_RequireExps;
};

}  // namespace forcerun
