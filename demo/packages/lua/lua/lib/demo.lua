-- Helpers of the demo scene's script.
demo = demo or {}

-- The length of a path through a list of Positions, point after point.
function demo.path_length(points)
    local total = 0
    for i = 2, #points do
        total = total + length(points[i - 1], points[i])
    end
    return total
end

-- A smooth ease from 0 to 1 over the given seconds: flat at both ends.
function demo.ease(seconds)
    local curve = CubicInterpolatorF()
    curve:add_key(0, 0)
    curve:add_key(1, seconds)
    curve:set_ra(0)
    curve:set_rb(0)
    return curve
end

-- The names of the demo's custom actions, in the order the action list shows them.
demo.custom_actions = { 'demo_open_chest', 'demo_glow' }

-- The custom actions as one text, "a; b".
function demo.actions_list()
    return table.concat(demo.custom_actions, '; ')
end

-- The cup of a walk through the manor, given as the story ends (the cellar's "story_end"): the
-- bronze one for the first walk, the silver one for every later one.
function award_walk_cup()
    local stat = GameStat()
    stat:add_trophy(stat:trophy_exist('cup_1') and 'cup_2' or 'cup_1')
end

return demo
