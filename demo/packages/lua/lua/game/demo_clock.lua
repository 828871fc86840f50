-- The demo's game script, started by the game's start ("start_global_script" demo_clock,
-- DemoClock): a pocket watch in the screen's top right corner, shown in every scene, that counts
-- the frames of the game it has seen and keeps the count in the saved game.
-- Game scripts derive from the engine's "GlobalScript"; without the engine there is nothing to
-- define.
if not GlobalScript then
    return
end

class 'DemoClock' (GlobalScript)

-- The watch's picture (the gui folder's "clock/watch", 64 by 76) and its place on the 1280 pixel
-- wide layout: in the top right corner of the screen, right of the task scroll (x 440 to 1016); the
-- 4:3 screen shows the layout's middle, x 128 to 1152.
DemoClock.picture = 'clock/watch'
DemoClock.place = { x = 1204, y = 12 }
DemoClock.place_4x3 = { x = 1076, y = 12 }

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
    end
    self:place_watch()
end

-- The watch in the corner of the screen's shape: placed anew whenever the shape is not the one it
-- was placed for (the player changes it in the options during play).
function DemoClock:place_watch()
    local wide = wide_screen_mode()
    if self.placed_wide ~= wide then
        local place = wide and DemoClock.place or DemoClock.place_4x3
        self.watch:set_position(Position(place.x, place.y))
        self.placed_wide = wide
    end
end

function DemoClock:on_update(elapsed)
    self.ticks = self.ticks + 1
    self:place_watch()
end

function DemoClock:save(stream)
    stream:save(self.ticks)
end

function DemoClock:load(stream)
    self.ticks = stream:load()
end
