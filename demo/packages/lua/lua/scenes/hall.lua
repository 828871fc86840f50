-- The hall's script, started by the hall's first visit ("start_script" hall_script, HallScript):
-- the key glides out of the chest to the middle of the room over a second, and the lamp's glow
-- fades in over a second once the lamp is switched on (the global mark "lamp_lit"); the script
-- counts the frames it has seen and keeps the count in the saved game. The key's place is saved
-- with the hall; a hall loaded before the glide was over shows its end (the key in the middle of
-- the room), and its glow is lit when the lamp is. When the chest opens, the task "open_chest" is
-- complete.
-- Scene scripts derive from the engine's "Script"; without the engine there is nothing to define.
if not Script then
    return
end

class 'HallScript' (Script)

function HallScript:__init()
    Script.__init(self)
    self.updates = 0
end

-- Where the key's glide ends.
HallScript.key_place = { x = 600, y = 400 }

function HallScript:on_create()
    local key = self:scene():object('key')
    if key then
        key:set_position_saveable()
        self:create_controller(key):move(Position(HallScript.key_place.x, HallScript.key_place.y), 1)
    end
    self:make_glow()
    self.glow:set_alpha(0)
    self.lit = false
end

function HallScript:make_glow()
    self.glow = self:add_renderable('effects/glow')
    self.glow:set_position(Position(644, 186)) -- its 32 px disc on the lamp (at 660, 202)
end

-- Listening starts anew after every attach (a started hall or a loaded one). A loaded hall's
-- script has no glow and no glide under way: the key ends its glide and the glow is lit.
function HallScript:on_attach()
    self:listen_event('container_opened')
    if not self.glow then
        local key = self:scene():object('key')
        if key then
            key:set_position(Position(HallScript.key_place.x, HallScript.key_place.y), true)
        end
        self:make_glow()
        self.lit = self:scene():have_global_mark('lamp_lit')
        self.glow:set_alpha(self.lit and 1 or 0)
    end
end

function HallScript:on_event(name)
    if name == 'container_opened' then
        local done = NamedProperties('set_task_complete')
        done:set_value('name', 'open_chest')
        self:scene():dispatch_custom_action(done)
    end
end

function HallScript:on_update(elapsed)
    self.updates = self.updates + 1
    if not self.lit and self:scene():have_global_mark('lamp_lit') then
        self.lit = true
        self:create_controller(self.glow):alpha(1, 1)
    end
end

function HallScript:save(stream)
    stream:save(self.updates)
end

function HallScript:load(stream)
    self.updates = stream:load()
end
