#include "game/solver/StageSolver.h"

#include "data/ExpTable.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "game/course/CourseCreator.h"
#include "game/course/CourseMovePath.h"
#include "game/course/CourseParam.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/gimmicks/GrowGate.h"
#include "game/gimmicks/GrowItem.h"
#include "game/gimmicks/ObjectParam.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerMover.h"
#include "game/player/PlayerParam.h"
#include "game/solver/AutoPlayParam.h"
#include "game/stage/StageLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace forcerun {

namespace {

using ForceType = GameDefine::ForceType;
using PartsType = CourseParam::PartsType;

// The steering's own bound on the runner's sideways offset.
constexpr float kRoadHalfWidth = PlayerMover::kMoveXLimit;
// Gate and item ids the creators make something of.
constexpr int kFirstId = 1;
// Orders with an id outside this range are passed over before the gate or item count moves, so
// they use up no number.
constexpr int kLastId = 6;

// What an option's touches do to the runner, in the order they are met.
void ApplyTouches(ForceExperiencePoint& exp, const StageSolver::Choice& choice, const StageSolver::Option& option) {
    // The touches are indices into the choice's things, which are sorted by distance before the
    // indices are taken. Walking them in order therefore replays the touches as the runner meets
    // them.
    for (int t : option.touches) {
        const StageSolver::Thing& thing = choice.things[static_cast<std::size_t>(t)];
        if (thing.isDoorway)
            exp.Evolution(thing.forceType);
        else
            exp.Grow(thing.forceType, thing.earnExp);
    }
}

std::string ThingName(const StageSolver::Thing& thing) {
    return fmt::format("{} {}", engine::EnumToString(thing.forceType), thing.isDoorway ? "doorway" : "item");
}

}  // namespace

// The experience list sits behind a shared pointer to const data, so copies of the solver share
// one list.
StageSolver::StageSolver(std::shared_ptr<const PlayerParam> player, std::shared_ptr<const GimmickParam> gimmicks,
                         std::shared_ptr<const ObjectParam> objects, std::shared_ptr<const CourseParam> course,
                         std::shared_ptr<const AutoPlayParam> autoPlay, std::vector<int> requireExps)
    : m_PlayerParam(std::move(player)),
      m_GimmickParam(std::move(gimmicks)),
      m_ObjectParam(std::move(objects)),
      m_CourseParam(std::move(course)),
      m_AutoPlayParam(std::move(autoPlay)),
      m_RequireExps(std::make_shared<const std::vector<int>>(std::move(requireExps))) {
}

// Reports failure by returning nothing and, when `error` is given, a reason. A solver that is
// returned has all five parameter assets and at least one level.
std::optional<StageSolver> StageSolver::FromAssets(std::string* error) {
    engine::World* world = engine::World::Current();
    if (world == nullptr) {
        if (error != nullptr)
            *error = "no running world to load the parameters in";
        return std::nullopt;
    }
    std::string why;
    auto& assets = world->Assets();
    // Each load runs only if the one before it succeeded. The first failure turns the rest into
    // null, so `why` still holds its reason.
    auto player = assets.Load<PlayerParam>("params/PlayerParam", &why);
    auto gimmicks = player ? assets.Load<GimmickParam>("params/GimmickParam", &why) : nullptr;
    auto objects = gimmicks ? assets.Load<ObjectParam>("params/ObjectParam", &why) : nullptr;
    auto course = objects ? assets.Load<CourseParam>("params/CourseParam", &why) : nullptr;
    auto autoPlay = course ? assets.Load<AutoPlayParam>("params/AutoPlayParam", &why) : nullptr;
    // Testing the last pointer is enough, since a failure anywhere in the chain leaves it null.
    if (!autoPlay) {
        if (error != nullptr)
            *error = why;
        return std::nullopt;
    }
    // The loaded table when the game has one, else the shipped file read here.
    std::vector<int> req;
    // Looked up, not asked for: a tool without the service is no fault worth a warning.
    if (const auto* table = engine::FindFirstObjectOfType<ExpTable>(); table != nullptr && table->IsLoaded()) {
        req = table->GetRequireExps();
    } else {
        const auto text = engine::Resources::LoadText("DataTable/ExpTable", &why);
        ExpTable::Table parsed;
        if (!text || !ExpTable::ParseTable(*text, "DataTable/ExpTable", parsed, &why)) {
            if (error != nullptr)
                *error = why;
            return std::nullopt;
        }
        for (const ExpTable::Data& level : parsed.Elements)
            req.push_back(level.RequireExp);
    }
    if (req.empty()) {
        if (error != nullptr)
            *error = "the experience table has no levels";
        return std::nullopt;
    }
    return StageSolver(std::move(player), std::move(gimmicks), std::move(objects), std::move(course),
                       std::move(autoPlay), std::move(req));
}

// Drag pixels a second divided by pixels per world unit: 200 / 10 gives 20 units a second. A swipe
// distance of zero or less gives 0, which avoids the division and leaves the runner unable to
// change its aim.
float StageSolver::LateralSpeed() const {
    const float swipe = m_PlayerParam->MoveXSwipeDistance();
    return swipe > 0.0f ? m_AutoPlayParam->DragSpeed() / swipe : 0.0f;
}

float StageSolver::SecondsOver(float length) const {
    const float speed = m_PlayerParam->MoveSpeed();
    return speed > 0.0f ? length / speed : 0.0f;
}

float StageSolver::SecondsTo(float distance) const {
    // The ramp covers half the distance the top speed would in the same time.
    const float ramp = std::max(m_PlayerParam->MaxSpeedDuration(), 0.0f);
    const float rampLength = m_PlayerParam->MoveSpeed() * ramp * 0.5f;
    if (distance >= rampLength)
        return ramp + SecondsOver(distance - rampLength);
    return rampLength > 0.0f ? ramp * std::sqrt(distance / rampLength) : 0.0f;
}

// The body's reach on the ground, later added to the half extents of what it can touch. If the
// template or its capsule is missing, the radius is 0 and reaches shrink to the things' own size,
// with a warning in the log.
float StageSolver::PlayerRadius() const {
    std::string why;
    const auto& player = m_AutoPlayParam->PlayerTemplate().Get(&why);
    if (player) {
        const engine::SceneObject& root = player->Root();
        if (const auto* body = root.GetComponentInChildren<engine::CapsuleCollider>(true)) {
            const engine::Vec3 scale = body->GetTransform().LossyScale();
            // The larger horizontal scale wins and the vertical one is ignored: radius 0.4 under a
            // scale of (1, 2, 1.5) gives 0.6.
            return body->Radius() * std::max(std::abs(scale.x), std::abs(scale.z));
        }
        why = "it has no CapsuleCollider";
    }
    engine::Log::Warning("StageSolver: the runner's body is taken as a point: {}", why);
    return 0.0f;
}

// Turns a record into piece starts and a list of things, all measured from the start of the
// course. `isLaid` stays false when a piece has no path, and callers must check it before using
// the rest, which is then incomplete.
StageSolver::Laid StageSolver::Lay(const TimeTable::Data& record) const {
    Laid laid;
    // The stage's creation lists, by the stage assembly's own rules.
    StageLayout& layout = laid.layout;
    // The speed and the lookups have to be in place before Build, which works from them.
    layout.SetMoveSpeed(m_PlayerParam->MoveSpeed());
    layout.SetLookups([this](int id) { return m_GimmickParam->GetData(id); },
                      [this](int id) { return m_ObjectParam->GetData(id); });
    layout.Build(&record);

    // Each piece's record as the course generator makes it, on the piece template's own path
    // (laid at the origin facing +z, which is all the lengths and lanes need).
    std::vector<CourseCreator::CourseData> pieces;
    // Running sums of the piece lengths: pieces of 30, 20 and 10 units start at 0, 30 and 50,
    // which puts the goal at 50.
    std::vector<float>& pieceStarts = laid.pieceStarts;
    float start = 0.0f;
    for (const CourseCreateData& request : layout.CourseCreateDatas()) {
        const CourseParam::PartsData* data = m_CourseParam->GetData(request.PartsType());
        CourseMovePath* path = data != nullptr && data->Template()
                                   ? data->Template()->Root().GetComponent<CourseMovePath>()
                                   : nullptr;
        if (path == nullptr) {
            // The generator skips such a piece and the indices after it move; nothing to solve.
            engine::Log::Error("StageSolver: stage {}: PartsType[{}] has no template with a CourseMovePath",
                               record.StageId, engine::EnumToString(request.PartsType()));
            return laid;
        }
        // Straight and Cliff pieces take the length the stage asks for, and the others are given
        // 1. The start of the next piece comes from the finished record's Length(), not from the
        // request.
        const bool stretched = request.PartsType() == PartsType::Straight || request.PartsType() == PartsType::Cliff;
        pieces.emplace_back(request.PartsType(), *path, stretched ? request.Length() : 1.0f);
        pieceStarts.push_back(start);
        laid.pieceLengths.push_back(pieces.back().Length());
        start += pieces.back().Length();
    }
    laid.isLaid = true;
    laid.goalStart = pieceStarts.back();  // the goal piece comes last

    // Adding the body's radius to each half extent lets the rest of the solver treat the runner as
    // a point. It is measured once, so a missing body is warned about once per layout.
    const float body = PlayerRadius();
    laid.bodyRadius = body;
    std::vector<Thing>& things = laid.things;
    int gateNumber = 0;
    for (std::size_t g = 0; g < layout.GimmickCreateDatas().size(); ++g) {
        const GimmickCreateData& order = layout.GimmickCreateDatas()[g];
        if (order.CourseIndex() < 0 || static_cast<std::size_t>(order.CourseIndex()) >= pieces.size())
            break;  // the creator drops this order and every later one
        if (order.GimmickId() < kFirstId || order.GimmickId() > kLastId)
            continue;
        const GimmickParam::GimmickData* data = m_GimmickParam->GetData(order.GimmickId());
        const auto& gate = data != nullptr ? data->Template().Get() : nullptr;
        // The number is taken before the template is checked, so a gate that fails to load leaves
        // a gap and the gates after it keep their numbers. Doorways of one gate share the number,
        // which is how Choices recognises them as a pair.
        const int number = gateNumber++;
        if (!gate)
            continue;
        // Piece start plus the distance inside the piece. With a start of 30, a gimmick length of
        // 12 and a box centre at z 0.5, the doorway's distance is 42.5.
        const float at = pieceStarts[static_cast<std::size_t>(order.CourseIndex())] + order.GimmickLength();
        for (GrowGate* door : gate->Root().GetComponentsInChildren<GrowGate>(true)) {
            const auto* box = door->GetSceneObject().GetComponent<engine::BoxCollider>();
            if (box == nullptr)
                continue;
            const engine::Transform& t = door->GetTransform();
            const engine::Vec3 center = t.TransformPoint(box->Center());
            const engine::Vec3 scale = t.LossyScale();
            Thing thing;
            thing.isDoorway = true;
            thing.gate = number;
            thing.forceType = door->ForceType();
            thing.distance = at + center.z;
            thing.center = center.x;
            // Half the scaled box plus the body: a box 4 wide at scale 1 and a body of 0.5 reach
            // 2.5 to either side. The absolute value keeps a mirrored doorway's width positive.
            thing.halfWidth = box->Size().x * 0.5f * std::abs(scale.x) + body;
            thing.halfDepth = box->Size().z * 0.5f * std::abs(scale.z) + body;
            thing.record = layout.GimmickRecordIndices()[g];
            thing.piece = order.CourseIndex();
            things.push_back(thing);
        }
    }
    int itemIndex = 0;
    for (std::size_t o = 0; o < layout.ObjectCreateDatas().size(); ++o) {
        const ObjectCreateData& order = layout.ObjectCreateDatas()[o];
        if (order.CourseIndex() < 0 || static_cast<std::size_t>(order.CourseIndex()) >= pieces.size())
            break;
        if (order.ObjectId() < kFirstId || order.ObjectId() > kLastId)
            continue;
        const ObjectParam::ObjectData* data = m_ObjectParam->GetData(order.ObjectId());
        const auto& item = data != nullptr ? data->Template().Get() : nullptr;
        // Counted apart from the gates, and again before the template is checked, so an item that
        // fails to load does not shift the indices of later ones.
        const int index = itemIndex++;
        if (!item)
            continue;
        const engine::SceneObject& root = item->Root();
        const auto* grow = root.GetComponent<GrowItem>();
        const auto* sphere = root.GetComponentInChildren<engine::SphereCollider>(true);
        if (grow == nullptr || sphere == nullptr)
            continue;
        const auto& piece = pieces[static_cast<std::size_t>(order.CourseIndex())];
        // The lane's offset as the course answers it (the piece laid facing +z: right is +x).
        const float lane = piece.GetPosition(order.LaneIndex(), order.ObjectLength()).x -
                           piece.GetPosition(order.ObjectLength()).x;
        // A lane offset is taken along x, which is the sideways direction only while the piece
        // runs along z. On a curve the result is an approximation, so the item is kept but
        // reported.
        if (piece.PartsType() == PartsType::LeftCurve || piece.PartsType() == PartsType::RightCurve)
            engine::Log::Warning(
                "StageSolver: stage {}: an item stands on a curve, where lanes follow the curve's entry "
                "and the steering its travel; its reach is taken as on a straight",
                record.StageId);
        // The x scale alone stands for the whole sphere, in width and in depth.
        const float scale = std::abs(sphere->GetTransform().LossyScale().x);
        Thing thing;
        thing.item = index;
        thing.forceType = grow->ForceType();
        thing.earnExp = grow->EarnExp();
        // The piece's path clamps a distance past its end to the end, and the item stands there.
        thing.distance = pieceStarts[static_cast<std::size_t>(order.CourseIndex())] +
                         std::min(order.ObjectLength(), piece.Length()) +
                         sphere->GetTransform().TransformPoint(sphere->Center()).z;
        thing.center = lane + sphere->GetTransform().TransformPoint(sphere->Center()).x;
        thing.halfWidth = sphere->Radius() * scale + body;
        thing.halfDepth = sphere->Radius() * scale + body;
        thing.record = layout.ObjectRecordIndices()[o];
        thing.piece = order.CourseIndex();
        // An item ordered at 25 on a piece 20 long is placed at 20 above, and this flag records
        // that the clamp took effect.
        thing.isPastPiece = order.ObjectLength() > piece.Length();
        things.push_back(thing);
    }
    return laid;
}

// Gives the choices in the order the runner reaches them, with no overlap between one and the
// next. The list is empty when the stage cannot be laid and also when it holds nothing to touch.
std::vector<StageSolver::Choice> StageSolver::Choices(const TimeTable::Data& record) const {
    Laid laid = Lay(record);
    if (!laid.isLaid)
        return {};
    std::vector<Thing>& things = laid.things;

    // Things whose reach along the course overlaps make one choice.
    std::stable_sort(things.begin(), things.end(), [](const Thing& a, const Thing& b) {
        // Ordering by the near edge is what lets the single pass below find the groups, because a
        // thing can then only join the latest choice or open a new one.
        return a.distance - a.halfDepth < b.distance - b.halfDepth;
    });
    std::vector<Choice> choices;
    for (const Thing& thing : things) {
        const float from = thing.distance - thing.halfDepth;
        const float to = thing.distance + thing.halfDepth;
        // Reaches that merely meet still join. Spans 10..12, 11..13, 13..14 and 15..16 make two
        // choices, 10..14 and 15..16.
        if (choices.empty() || from > choices.back().holdTo) {
            choices.push_back(Choice{from, to, {}, {}});
        }
        // A long thing can outlast one that starts later: 10..20 followed by 12..14 must still
        // hold until 20.
        choices.back().holdTo = std::max(choices.back().holdTo, to);
        choices.back().things.push_back(thing);
    }

    const float margin = m_AutoPlayParam->AimMargin();
    for (Choice& choice : choices) {
        // The groups were built by near edge, but touches are applied by centre. This sort has to
        // come before the options are made, since they store positions in this list.
        std::stable_sort(choice.things.begin(), choice.things.end(),
                         [](const Thing& a, const Thing& b) { return a.distance < b.distance; });
        // The edges of the things cut the road into stretches. On a road from -4 to 4, an item
        // centred at 1 with half width 1 adds cuts at 0 and 2, giving -4..0, 0..2 and 2..4, where
        // the middle one touches the item.
        std::vector<float> cuts{-kRoadHalfWidth, kRoadHalfWidth};
        for (const Thing& thing : choice.things)
            for (float edge : {thing.center - thing.halfWidth, thing.center + thing.halfWidth})
                if (edge > -kRoadHalfWidth && edge < kRoadHalfWidth)
                    cuts.push_back(edge);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        // Every stretch is an option of its own, also where two touch the same (nothing on
        // either side of an item): which side is in reach depends on where the plan comes from.
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            const float a = cuts[i];
            const float b = cuts[i + 1];
            // No edge lies inside a stretch, so what its middle touches holds for the whole of it.
            const float middle = (a + b) * 0.5f;
            std::vector<int> touches;
            for (std::size_t t = 0; t < choice.things.size(); ++t)
                if (std::abs(middle - choice.things[t].center) < choice.things[t].halfWidth)
                    touches.push_back(static_cast<int>(t));
            // Widened by the body, neighbouring doorways of one gate can overlap. Doorways at -2
            // and 2 with half width 2.5 both cover -0.5..0.5, and that stretch is dropped so that
            // no plan counts on passing through both.
            bool twoDoorways = false;
            for (std::size_t x = 0; x < touches.size(); ++x)
                for (std::size_t y = x + 1; y < touches.size(); ++y) {
                    const Thing& p = choice.things[static_cast<std::size_t>(touches[x])];
                    const Thing& q = choice.things[static_cast<std::size_t>(touches[y])];
                    twoDoorways = twoDoorways || (p.isDoorway && q.isDoorway && p.gate == q.gate);
                }
            if (twoDoorways)
                continue;
            // Room for the steering's lag where the stretch borders another; none at the road's
            // edge, which the steering itself holds.
            const float lo = a > -kRoadHalfWidth ? a + margin : a;
            const float hi = b < kRoadHalfWidth ? b - margin : b;
            // With a margin of 0.25, a stretch from 0 to 0.4 between two others would shrink to
            // 0.25..0.15, so it is too narrow to aim for and gives no option.
            if (!(hi > lo))
                continue;
            // The option keeps its full edges, while the aim is the middle of the shrunken part. A
            // stretch from the road's edge at -4 to 0 shrinks to -4..-0.25 and is aimed at -2.125.
            choice.options.push_back(Option{a, b, (lo + hi) * 0.5f, std::move(touches)});
        }
        // Options run from left to right. Plans refer to them by index, so the order must stay
        // fixed once a plan is made.
        std::sort(choice.options.begin(), choice.options.end(),
                  [](const Option& a, const Option& b) { return a.aim < b.aim; });
    }
    return choices;
}

bool StageSolver::IsReachable(float fromAim, float fromDistance, const Choice& next, const Option& option) const {
    // A first choice can begin before distance 0, where the run starts; its gap counts as none.
    const float gap = std::max(0.0f, next.holdFrom - fromDistance);
    const float speed = m_PlayerParam->MoveSpeed();
    const float seconds = speed > 0.0f ? gap / speed : 0.0f;
    // The small slack absorbs rounding, so holding the same aim stays possible even with no time
    // to steer.
    return std::abs(option.aim - fromAim) <= LateralSpeed() * seconds + 1e-4f;
}

// Replays the options from the start of the stage on a fresh runner, so the result depends on
// nothing but its arguments. The option list may be shorter than the choices, as it is during the
// search.
StageSolver::Grown StageSolver::Grow(const std::vector<Choice>& choices,
                                     const std::vector<int>& optionPerChoice) const {
    // The game's growth itself, on a runner of its own outside any scene.
    engine::SceneObject runner("SolverRunner");
    auto* exp = runner.AddComponent<ForceExperiencePoint>();
    exp->Init(*m_RequireExps);
    for (std::size_t c = 0; c < optionPerChoice.size(); ++c)
        ApplyTouches(*exp, choices[c], choices[c].options[static_cast<std::size_t>(optionPerChoice[c])]);
    return Grown{exp->ForceType(), exp->Exp(), exp->Level()};
}

StageSolver::Plan StageSolver::MakePlan(const std::vector<Choice>& choices,
                                        const std::vector<int>& optionPerChoice) const {
    Plan plan;
    // A list that stops early still gives the steps it has, but the plan is marked as not found.
    // With no choices at all, an empty plan counts as found.
    plan.isFound = optionPerChoice.size() == choices.size();
    // One runner grown step by step: each step reads what it has become so far.
    engine::SceneObject runner("SolverRunner");
    auto* exp = runner.AddComponent<ForceExperiencePoint>();
    exp->Init(*m_RequireExps);
    for (std::size_t c = 0; c < optionPerChoice.size(); ++c) {
        const Choice& choice = choices[c];
        const Option& option = choice.options[static_cast<std::size_t>(optionPerChoice[c])];
        ApplyTouches(*exp, choice, option);
        Step step;
        step.choice = static_cast<int>(c);
        step.option = optionPerChoice[c];
        step.holdFrom = choice.holdFrom;
        step.holdTo = choice.holdTo;
        step.aim = option.aim;
        // Read after this choice's touches are applied, so the step shows the runner as it leaves
        // the choice.
        step.levelAfter = exp->Level();
        step.forceAfter = exp->ForceType();
        for (int t : option.touches)
            step.what += (step.what.empty() ? "" : ", ") + ThingName(choice.things[static_cast<std::size_t>(t)]);
        if (step.what.empty())
            step.what = "nothing";
        plan.steps.push_back(std::move(step));
    }
    plan.level = exp->Level();
    plan.exp = exp->Exp();
    plan.forceType = exp->ForceType();
    return plan;
}

// Finds the strongest and the weakest runner that a reachable sequence of options can produce.
// When the search gets stuck, the result carries the choices but both plans stay as they were
// created.
StageSolver::Result StageSolver::Solve(const TimeTable::Data& record) const {
    Result result;
    result.choices = Choices(record);
    const auto& choices = result.choices;

    // Breadth first over the choices. A node is where the plan stands after a choice (the option
    // taken) and what the runner has become (force and experience); any one way to get there
    // will do, since everything after depends on nothing else.
    struct Node {
        float aim;
        float holdTo;
        std::vector<int> options;
        Grown grown;  // what the options make of the runner
    };
    // The run begins in the middle of the road at distance 0 with nothing taken. If there are no
    // choices, this node is also the one the final comparison sees.
    std::vector<Node> frontier{Node{0.0f, 0.0f, {}, {}}};
    for (const Choice& choice : choices) {
        // Keyed by option, force and experience, so paths that end alike merge and the frontier
        // stays small. Without merging, three options at each of ten choices could mean 59049
        // paths.
        std::map<std::tuple<int, int, int>, Node> next;
        for (const Node& node : frontier)
            for (std::size_t o = 0; o < choice.options.size(); ++o) {
                if (!IsReachable(node.aim, node.holdTo, choice, choice.options[o]))
                    continue;
                std::vector<int> options = node.options;
                options.push_back(static_cast<int>(o));
                const Grown grown = Grow(choices, options);
                // The first path to reach a key is kept and later ones are discarded. The growth
                // is worked out before this line because the option list is moved away here.
                next.try_emplace({static_cast<int>(o), static_cast<int>(grown.forceType), grown.exp},
                                 Node{choice.options[o].aim, choice.holdTo, std::move(options), grown});
            }
        frontier.clear();
        for (auto& [key, node] : next)
            frontier.push_back(std::move(node));
        if (frontier.empty()) {
            engine::Log::Error("StageSolver: stage {}: no way through the choice at {:.1f}", record.StageId,
                               choice.holdFrom);
            return result;
        }
    }
    const std::vector<int>* best = nullptr;
    const std::vector<int>* worst = nullptr;
    Grown bestGrown{};
    Grown worstGrown{};
    for (const Node& node : frontier) {
        const Grown& grown = node.grown;
        // Level decides first and experience breaks ties. The strict comparison keeps the earliest
        // of equal nodes, and as the frontier follows the map's key order, the same input gives
        // the same plan.
        if (best == nullptr || std::tie(grown.level, grown.exp) > std::tie(bestGrown.level, bestGrown.exp)) {
            best = &node.options;
            bestGrown = grown;
        }
        if (worst == nullptr || std::tie(grown.level, grown.exp) < std::tie(worstGrown.level, worstGrown.exp)) {
            worst = &node.options;
            worstGrown = grown;
        }
    }
    // Both pointers are set, because an empty frontier has already returned above, and they stay
    // valid because the frontier is not changed after the comparison.
    result.best = MakePlan(choices, *best);
    result.worst = MakePlan(choices, *worst);
    return result;
}

// Builds a plan by asking `pick` at each choice for a position among the options in reach. It does
// not look ahead, so a pick can lead to a choice with nothing in reach even where Solve finds a
// way through.
StageSolver::Plan StageSolver::PickPlan(const std::vector<Choice>& choices,
                                        const std::function<int(int count)>& pick) const {
    std::vector<int> options;
    float aim = 0.0f;
    float holdTo = 0.0f;
    for (const Choice& choice : choices) {
        std::vector<int> reachable;
        for (std::size_t o = 0; o < choice.options.size(); ++o)
            if (IsReachable(aim, holdTo, choice, choice.options[o]))
                reachable.push_back(static_cast<int>(o));
        if (reachable.empty())
            break;  // the plan is not found; what it has is kept
        const int count = static_cast<int>(reachable.size());
        // The answer counts within the reachable options, not within all of them. With options 1
        // and 3 in reach, an answer of 5 is clamped to 1 and selects option 3.
        const int picked = reachable[static_cast<std::size_t>(std::clamp(pick(count), 0, count - 1))];
        options.push_back(picked);
        aim = choice.options[static_cast<std::size_t>(picked)].aim;
        holdTo = choice.holdTo;
    }
    return MakePlan(choices, options);
}

StageSolver::RandomRuns StageSolver::PlayRandom(const std::vector<Choice>& choices, int runs,
                                                std::uint64_t firstSeed) const {
    RandomRuns result;
    const auto pick = [](int count) { return engine::Random::Range(0, count); };
    for (int k = 0; k < runs; ++k) {
        engine::Random::Seed(firstSeed + static_cast<std::uint64_t>(k));
        const Plan plan = PickPlan(choices, pick);
        const auto level = static_cast<std::size_t>(std::max(plan.level, 1));
        if (result.levels.size() <= level)
            result.levels.resize(level + 1, 0);
        ++result.levels[level];
        ++result.runs;
        if (!plan.isFound)
            ++result.stuck;
        else if (plan.level >= Player::kWinLevel)
            ++result.wins;
    }
    return result;
}

// The sideways position to hold at a distance: fixed while a choice lasts and sliding evenly
// between choices. The steps must be in course order, since the first one that ends at or beyond
// the distance decides. Past the last step its aim is kept.
float StageSolver::Plan::AimAt(float distance) const {
    float aim = 0.0f;
    float from = 0.0f;
    for (const Step& step : steps) {
        if (distance < step.holdFrom) {
            const float span = step.holdFrom - from;
            // If one step ends at 20 with aim -2 and the next begins at 30 with aim 2, distance 25
            // gives t 0.5 and an aim of 0. A span of zero or less goes straight to the step's aim.
            const float t = span > 0.0f ? (distance - from) / span : 1.0f;
            return aim + (step.aim - aim) * std::clamp(t, 0.0f, 1.0f);
        }
        if (distance <= step.holdTo)
            return step.aim;
        aim = step.aim;
        from = step.holdTo;
    }
    return aim;
}

// One summary line, then a line for each step with fixed number widths so that the columns line
// up. The aim carries its sign, so 1.5 prints as +1.50.
std::string StageSolver::Describe(const Plan& plan) {
    std::string text = fmt::format("level {} {} (experience {}){}\n", plan.level,
                                   engine::EnumToString(plan.forceType), plan.exp,
                                   plan.isFound ? "" : ", no way through");
    for (const Step& step : plan.steps)
        text += fmt::format("  {:7.2f}..{:7.2f}  aim {:+5.2f}  {} -> {} {}\n", step.holdFrom, step.holdTo, step.aim,
                            step.what, engine::EnumToString(step.forceAfter), step.levelAfter);
    return text;
}

}  // namespace forcerun
