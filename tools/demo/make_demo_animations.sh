#!/usr/bin/env bash
# Makes the demo's 3-D animations from their descriptions in demo/animations with a3dmake, and its
# sounds with demosounds; run from the repository root with the build folder (default build):
#   bash tools/demo/make_demo_animations.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
make="$build/tools/a3d/a3dmake"
data=demo/packages/data/data
cmake --build "$build" --target a3dmake demosounds -j 4 >/dev/null

"$make" demo/animations/intro.txt "$data/animations/intro/intro.a3d"
mkdir -p "$data/animations/ending"
"$make" demo/animations/ending.txt "$data/animations/ending/ending.a3d"
"$make" demo/animations/logo.txt "$data/animations/logo.a3d"
"$make" demo/animations/logo.txt "$data/logo/velmora/logo.a3d"
"$make" demo/animations/hall_lamp.txt "$data/objects/manor/hall/lamp/lamp.a3d"
"$make" demo/animations/loading_np.txt "$data/gui/loading_np/loading_np.a3d"
"$make" demo/animations/loading.txt "$data/loading/loading.a3d"
"$make" demo/animations/game/item_by_name_dissapear.txt "$data/gui/game_animations/item_by_name_dissapear.a3d"
"$make" demo/animations/game/item_by_name_overed_fog.txt "$data/gui/game_animations/item_by_name_overed_fog.a3d"
# The inventory's drawer in a folder of its own (data/gui/interface/common.xml names its files).
mkdir -p "$data/gui/inventory_holder"
for description in demo/animations/interface/*.txt; do
  "$make" "$description" "$data/gui/inventory_holder/$(basename "${description%.txt}").a3d"
done
"$make" demo/animations/game/zoom_touch.txt "$data/gui/game_animations/zoom_touch.a3d"
"$make" demo/animations/game/diary_add_record.txt "$data/gui/game_animations/diary_add_record.a3d"
"$make" demo/animations/game/exit_hint_exit_scene_up_touch.txt "$data/gui/game_animations/exit_hint_exit_scene_up_touch.a3d"
for name in hint_anim hint_anim_star hint_anim_track circle_animation bot_click_anim; do
  "$make" "demo/animations/game/$name.txt" "$data/gui/game_animations/$name.a3d"
done
mkdir -p "$data/gui/hint"
for name in hint_charge skip_charge hint_charged; do
  "$make" "demo/animations/hint/$name.txt" "$data/gui/hint/$name.a3d"
done
for description in demo/animations/main_menu/*.txt; do
  "$make" "$description" "$data/gui/main_menu/buttons/$(basename "${description%.txt}").a3d"
done
# The German player's buttons with words on them, beside their German textures in the language's
# own package (data_de), which the game looks in before data.
mkdir -p demo/packages/data_de/data_de/gui/main_menu/buttons
for name in start options credits trophy_room exit more_games; do
  for state in normal active; do
    "$make" "demo/animations/main_menu/${name}_$state.txt" \
      "demo/packages/data_de/data_de/gui/main_menu/buttons/${name}_$state.a3d"
  done
done
# The main menu's animated spots, the credits' rising text (both editions), each in a folder of its own.
mkdir -p "$data/gui/main_menu/edition_shine" "$data/gui/main_menu/fireflies" "$data/gui/credits/texts"
"$make" demo/animations/menu_spots/shine.txt "$data/gui/main_menu/edition_shine/shine.a3d"
"$make" demo/animations/menu_spots/fireflies.txt "$data/gui/main_menu/fireflies/fireflies.a3d"
"$make" demo/animations/credits/texts.txt "$data/gui/credits/texts/texts.a3d"
"$make" demo/animations/credits/texts.txt "$data/gui/credits/texts/texts_ce.a3d"
# The cellar strongbox's lock, and the diary's play and close buttons, each in a folder of its own.
mkdir -p "$data/objects/manor/cellar/mini_games/strongbox/open_lock" "$data/gui/diary_buttons"
"$make" demo/animations/mini_games/strongbox_open_lock.txt \
  "$data/objects/manor/cellar/mini_games/strongbox/open_lock/open_lock.a3d"
"$make" demo/animations/diary/diary_play_button.txt "$data/gui/diary_buttons/diary_play_button.a3d"
"$make" demo/animations/diary/diary_close.txt "$data/gui/diary_buttons/diary_close.a3d"
# The title's mirror and game-menu buttons and its task scroll, each set in a folder of its own
# beside its textures (data/gui/interface/common.xml names them).
mkdir -p "$data/gui/title_buttons" "$data/gui/tasks_scroll"
for name in mirror_normal mirror_active game_menu_normal game_menu_active; do
  "$make" "demo/animations/title/$name.txt" "$data/gui/title_buttons/$name.a3d"
done
for name in task_normal task_active task_opened; do
  "$make" "demo/animations/title/$name.txt" "$data/gui/tasks_scroll/$name.a3d"
done

mkdir -p "$data/intro_sound"
# The bonus content's two tracks, the tune a fourth up and a third down, each with its copy to save.
for track in "garden_theme 5" "night_theme -4"; do
  set -- $track
  "$build/tools/demo/demosounds" --shift "$2" "$(mktemp)" "$data/musics/$1.ogg"
  cp "$data/musics/$1.ogg" "$data/musics/$1_bc.ogg"
done
"$build/tools/demo/demosounds" "$data/sounds/chime.wav" "$data/musics/01_menu.ogg" \
  "$data/sounds/miss_click_0.wav" "$data/sounds/miss_click_1.wav"
"$build/tools/demo/demosounds" "$data/intro_sound/title.wav" "$data/intro_sound/menu_music.ogg"
"$build/tools/demo/demosounds" --effects "$data/sounds"
"$build/tools/demo/demosounds" --scene-effects "$data/objects/manor"
