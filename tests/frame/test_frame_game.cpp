// The frame tests run the runtime without a game: the two routines the runtime
// calls into the game are empty here.
void GamePreInit() {}
int GameMain() { return 0; }
