-- Helpers of the demo's scripts.
demo = demo or {}

-- The names of the demo's custom actions, in the order the action list shows them.
demo.custom_actions = { 'demo_open_chest', 'demo_glow' }

-- The custom actions as one text, "a; b".
function demo.actions_list()
    return table.concat(demo.custom_actions, '; ')
end

return demo
