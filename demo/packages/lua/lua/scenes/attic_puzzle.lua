-- The attic's mini-game, started by the attic's first visit ("start_script" attic_puzzle,
-- AtticPuzzle): entered on arrival (its game info "root/game_info/@attic_puzzle"), completed by a
-- click on the trunk's lid (the button "trunk_lid"). Once complete the attic's lamp, dark until
-- then, fades in over a second while the input stays locked; then the scene's stored
-- "on_effect_complete" actions of the block run (they set "attic_puzzle_done").
-- Mini-games derive from the engine's "MiniGame"; without the engine there is nothing to define.
if not MiniGame then
    return
end

class 'AtticPuzzle' (MiniGame)

-- The seconds the lamp takes to light up.
AtticPuzzle.fade_seconds = 1

function AtticPuzzle:__init()
    MiniGame.__init(self)
    self.faded = 0
end

function AtticPuzzle:on_create()
    local lamp = self:scene():object('lamp')
    if lamp then
        lamp:set_alpha(0)
    end
end

-- Listening starts anew after every attach.
function AtticPuzzle:on_attach()
    self:listen_event('game_button_open')
end

function AtticPuzzle:on_button(button)
    if button == 'trunk_lid' then
        self:complete()
    end
end

function AtticPuzzle:on_complete()
    local lamp = self:scene():object('lamp')
    if lamp then
        self:create_controller(lamp):alpha(1, AtticPuzzle.fade_seconds)
    end
end

-- Called every frame after the completion, under the input lock, until it answers true.
function AtticPuzzle:on_update_complete(elapsed)
    self.faded = self.faded + elapsed
    return self.faded >= AtticPuzzle.fade_seconds
end

function AtticPuzzle:save(stream)
    stream:save(self.faded)
end

function AtticPuzzle:load(stream)
    self.faded = stream:load()
end
