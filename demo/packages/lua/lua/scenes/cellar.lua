-- The cellar's script, started by the cellar's first visit ("start_script" cellar_script,
-- CellarScript): a mouse squeaks and runs the shortest way of the way map "run" from its first point
-- to its last, at a steady pace, and is gone once it is there.
-- Scene scripts derive from the engine's "Script"; without the engine there is nothing to define.
if not Script then
    return
end

class 'CellarScript' (Script)

CellarScript.speed = 240 -- pixels a second

function CellarScript:__init()
    Script.__init(self)
    self.leg = 0 -- the way's node the mouse runs from; 0 before the run and after it
    self.covered = 0 -- how far along that leg
end

function CellarScript:on_create()
    local map = self:create_way_map('run')
    local count = map:nodes_count()
    if count < 2 then
        return
    end
    self.way = map:find_way(map:node(1), map:node(count))
    if not self.way then
        return
    end
    self.mouse = self:add_renderable('mouse')
    self.mouse:set_position(self.way:node(1):position())
    self.leg = 1
    self.squeak = self:scene():sound('voice_squeak')
    self.squeak:play()
end

function CellarScript:on_update(elapsed)
    if self.leg == 0 then
        return
    end
    self.covered = self.covered + self.speed * elapsed
    while self.leg < self.way:nodes_count() do
        local from = self.way:node(self.leg):position()
        local to = self.way:node(self.leg + 1):position()
        local length = math.sqrt((to:x() - from:x()) ^ 2 + (to:y() - from:y()) ^ 2)
        if self.covered < length then
            local f = self.covered / length
            self.mouse:set_position(Position(from:x() + (to:x() - from:x()) * f, from:y() + (to:y() - from:y()) * f))
            return
        end
        self.covered = self.covered - length
        self.leg = self.leg + 1
    end
    -- In the hole.
    self.mouse:set_position(self.way:node(self.leg):position())
    self.mouse:hide()
    self.leg = 0
end
