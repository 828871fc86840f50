-- The attic's mini-game, started by the attic's first visit ("start_script" attic_puzzle,
-- AtticPuzzle): entered on arrival (its game info "root/game_info/@attic_puzzle"), completed by a
-- click on the trunk's lid (the button "trunk_lid"). Once complete the attic's lamp, dark until
-- then, fades in over a second while the input stays locked; then the scene's stored
-- "on_effect_complete" actions of the block run (they set "attic_puzzle_done"). The lamp's alpha
-- is saved with the attic, and a puzzle loaded during the fade goes on with it. While it runs, the
-- puzzle shows a "give up" button (the gui's "attic_give_up") whose click skips it and a gold frame
-- drawn about the trunk; its task, to open the trunk, is the attic's task on the task scroll.
-- Mini-games derive from the engine's "MiniGame"; without the engine there is nothing to define.
if not MiniGame then
    return
end

class 'AtticPuzzle' (MiniGame)

-- The seconds the lamp takes to light up.
AtticPuzzle.fade_seconds = 1
-- The button's place and the trunk's box (760, 416; 260 by 170) on the 1280 pixel wide layout, whose
-- middle (x 128 to 1152) the 4:3 screen shows: the button at the top left of the 4:3 screen.
AtticPuzzle.give_up_place = { x = 152, y = 24 }
AtticPuzzle.trunk_box = { x = 760, y = 416, width = 260, height = 170, margin = 3 }

function AtticPuzzle:__init()
    MiniGame.__init(self)
    self.faded = 0
end

function AtticPuzzle:on_create()
    local lamp = self:scene():object('lamp')
    if lamp then
        lamp:set_alpha(0, true)
    end
end

-- Listening starts anew after every attach. The first attach (a started puzzle or a loaded one)
-- makes the button and the frame; the script keeps them from then on.
function AtticPuzzle:on_attach()
    self:listen_event('game_button_open')
    if self:is_complete() then
        self:light_lamp(AtticPuzzle.fade_seconds - self.faded)
        return
    end
    if not self.give_up_button then
        self:make_parts()
    end
end

function AtticPuzzle:make_parts()
    self.give_up_button = self:add_button_renderable('root/gui/attic_give_up', 'on_give_up')
    self.give_up_button:set_position(AtticPuzzle.give_up_place.x, AtticPuzzle.give_up_place.y)
    local t = AtticPuzzle.trunk_box
    self.frame = self:add_primitive_renderable('draw_frame')
    self.frame:set_position(t.x - t.margin, t.y - t.margin)
end

-- The trunk's frame, in the drawing's own coordinates.
function AtticPuzzle:draw_frame(graphics)
    local t = AtticPuzzle.trunk_box
    local right, bottom = t.width + 2 * t.margin, t.height + 2 * t.margin
    graphics:set_color(Color(255, 215, 120, 255))
    graphics:draw_line(Position(0, 0), Position(right, 0))
    graphics:draw_line(Position(right, 0), Position(right, bottom))
    graphics:draw_line(Position(right, bottom), Position(0, bottom))
    graphics:draw_line(Position(0, bottom), Position(0, 0))
end

-- The player gives up: the puzzle's block is skipped (the puzzle then completes as skipped).
function AtticPuzzle:on_give_up()
    self.gave_up = (self.gave_up or 0) + 1
    self:scene():skip_block()
end

function AtticPuzzle:on_button(button)
    if button == 'trunk_lid' then
        self:complete()
    end
end

function AtticPuzzle:on_complete()
    for _, part in ipairs({ 'give_up_button', 'frame' }) do
        if self[part] then
            self[part]:remove()
            self[part] = nil
        end
    end
    self:light_lamp(AtticPuzzle.fade_seconds)
end

-- The lamp fades in over the seconds given (lit at once when none are left).
function AtticPuzzle:light_lamp(seconds)
    local lamp = self:scene():object('lamp')
    if not lamp then
        return
    end
    if seconds > 0 then
        self:create_controller(lamp):alpha(1, seconds)
    else
        lamp:set_alpha(1, true)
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
