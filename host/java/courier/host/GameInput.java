// What a player does to the game: one finger on the surface (surface pixels,
// origin top left), the back key, the activity going to the background and
// coming back, and quitting. The host plays it on the game, and the window
// plays a script's lines through its own event queue.
package courier.host;

interface GameInput {
    void down(float x, float y);

    void move(float x, float y);

    void up(float x, float y);

    void back();

    void background();

    void foreground();

    void quit();
}
