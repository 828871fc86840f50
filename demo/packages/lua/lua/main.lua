-- The game's first script: run once the window and the device exist.
require('lua/lib/demo.lua')
