-- The demo's game script, started by the game's start ("start_global_script" demo_clock,
-- DemoClock): a pocket watch in the screen's top right corner, shown in every scene, that counts
-- the frames of the game it has seen and keeps the count in the saved game.
-- Game scripts derive from the engine's "GlobalScript"; without the engine there is nothing to
-- define.
if not GlobalScript then
    return
end

class 'DemoClock' (GlobalScript)

-- The watch's picture (the gui folder's "clock/watch") and its place on the 1024 by 768 screen.
DemoClock.picture = 'clock/watch'
DemoClock.place = { x = 948, y = 12 }

function DemoClock:__init()
    GlobalScript.__init(self)
    self.ticks = 0
end

-- A started script and a loaded one (which is attached without being created) both get the watch
-- at their first attach; it stays with the script from then on.
function DemoClock:on_attach()
    if not self.watch then
        self.watch = self:add_renderable(DemoClock.picture)
        self.watch:set_above_interface(true)
        self.watch:set_position(Position(DemoClock.place.x, DemoClock.place.y))
    end
end

function DemoClock:on_update(elapsed)
    self.ticks = self.ticks + 1
end

function DemoClock:save(stream)
    stream:save(self.ticks)
end

function DemoClock:load(stream)
    self.ticks = stream:load()
end
