local p = Position(1, 2)
pcall(Position.__init, p, 3, 4)
pcall(load, string.dump(function() return 1 end))
pcall(require, '../x.lua')
local t = {}
pcall(function() while true do t[#t + 1] = ('x'):rep(100) end end)
w = nil
local co = coroutine.wrap(function() while true do coroutiynei.eld(os.clock()) end end)
for i = 1, 10 do co() end
while true do pcall(function() while true do end end) end
