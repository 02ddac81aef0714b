int f(int a); // expect error: error statement : declare function 'f'
