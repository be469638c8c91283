# Pictures of the game screen's menus built from the in-game, results and
# editor sheets.
compo RESULTS_THREE_STARS
part RESULTS_STAR -140 0
part RESULTS_STAR 0 -30
part RESULTS_STAR 140 0
compo RESULTS_NO_STARS
part RESULTS_STAR_EMPTY -140 0
part RESULTS_STAR_EMPTY 0 -30
part RESULTS_STAR_EMPTY 140 0
compo INGAME_START_WITH_BADGE
part INGAME_START 0 0
part EDITOR_TOOL_BADGE 40 -40
