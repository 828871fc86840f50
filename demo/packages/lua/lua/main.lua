-- The game's first script: run once the window and the device exist.
require('lua/lib/demo.lua')
require('lua/scenes/hall.lua')
require('lua/scenes/attic_puzzle.lua')
require('lua/scenes/cellar.lua')
require('lua/game/demo_clock.lua')

-- The demo's own actions, offered beside the built-in ones in the property editor's action list.
function custom_actions_list()
    return demo.actions_list()
end
