Tessmars Kugelwerk  6 de 45 Australia

Archivo

&Abrir apuestas…

&Guardar apuestas…

&Imprimir…

Guardar como &texto
Guardar las apuestas en el archivo de texto Tipp.txt y mostrarlo
Importar s&orteos…
Leer un archivo de resultados y añadir los sorteos nuevos a los guardados
&Deshacer la importación
Restablecer los sorteos como estaban antes de la última importación
&Salir

&Actualizar

&Calcular

&Enviar

Sprache/Language/Idioma

Deutsch

English

Français

Español

Bahasa Indonesia

Русский

Ayuda

Mostrar la documentación

Ce&rrar

Apuestas

<
Mostrar el sorteo anterior


>
Mostrar el sorteo siguiente
Suma:

Actualizar

Sábado

Miércoles

Lunes

N.º boleto
Haga clic aquí para introducir el número de boleto 


Tessmars Kugelwerk

Apuesta 1
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 1 en el formulario o generarla al azar




Apuesta 2
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 2 en el formulario o generarla al azar




Apuesta 3
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 3 en el formulario o generarla al azar




Apuesta 4
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 4 en el formulario o generarla al azar




Apuesta 5
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 5 en el formulario o generarla al azar




Apuesta 6
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 6 en el formulario o generarla al azar




Apuesta 7
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 7 en el formulario o generarla al azar




Apuesta 8
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 8 en el formulario o generarla al azar




Apuesta 9
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 9 en el formulario o generarla al azar




Apuesta 10
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 10 en el formulario o generarla al azar




Apuesta 11
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 11 en el formulario o generarla al azar




Apuesta 12
Si «Apuesta» está en rojo, ¡esta fila no se vuelve a calcular!












...
Haga clic aquí para cambiar la apuesta 12 en el formulario o generarla al azar




Borrar
Borrar todas las apuestas
Guardar
Guardar las apuestas
Cargar
Cargar apuestas desde un archivo
Buscar apuestas en BD
Busque aquí si estas apuestas ya han salido alguna vez
Distribución de las apuestas

Imprimir

En&viar apuestas



Calcular a&puestas
Calcula el número de apuestas elegido con los parámetros establecidos
Número de la suerte
Eche aquí una mano al azar y genere apuestas realmente suyas
Carrito



Tessmars Kugelwerk

Números del último sorteo



Cálculo



Estadística

Preferir números según la estadística

Para usar solo estos números en las apuestas, active esta opción en «General».

El cálculo de apuestas usa en cada caso el x % superior (p. ej., hasta el 30 % del máximo).

Preferir números que salen muy a menudo


Al primer X por ciento se le da una probabilidad mayor
Gráfico

Preferir números que salen muy pocas veces


Al primer X por ciento se le da una probabilidad mayor
Números atrasados desde hace más tiempo


Al primer X por ciento se le da una probabilidad mayor
Gráfico

Preferir números que forman pares a menudo

los más raros

Gráfico

Preferir números que forman tríos a menudo

los más raros

Gráfico

Preferir números que forman cuartetos a menudo

los más raros

Gráfico

Preferir los vecinos de los números del último sorteo

Optimizar boleto

Optimización de las apuestas del boleto entre sí 

Máximo de coincidencias con otras apuestas
Una apuesta nueva comparte como máximo tantos números con al menos una apuesta anterior. Con «Aplicar mín./máx. entre cada apuesta y cada una de las demás» el límite vale para cada apuesta anterior.


Mínimo de coincidencias con otras apuestas



Aplicar mín./máx. entre cada apuesta y cada una de las demás

Optimización de las apuestas frente a los sorteos anteriores

Excluir apuestas con              aciertos en un sorteo de la base de datos
La apuesta no debe coincidir en X números con ningún sorteo de la base de datos, desde la fecha de la página Gráfico

Ponga el valor en 5 o 6 si usa la base de datos completa


Sin apuestas con              aciertos en los              últimos sorteos
La apuesta no debe coincidir en X números con ninguno de los últimos N sorteos

Ponga el valor en 4 o 5 si elige un número de sorteos muy grande

Número de últimos sorteos que se comprueban (de 4 a 128)


Máximo de números permitidos del último sorteo 
Números en común con un sorteo anterior




Máximo de números permitidos del penúltimo sorteo 
Números en común con un sorteo anterior




Máximo de números permitidos del antepenúltimo sorteo 
Números en común con un sorteo anterior




Para premios más altos se pueden penalizar algunos números

Evitar los números 1-12 (meses, muy jugados por quien apuesta fechas) 



Reducir el peso de los números 1-31 (fechas)  -  salen menos en la apuesta

Matemáticas

Estas condiciones se aplican a cada apuesta

Permitir sumas de                  a                     en la apuesta







La distribución de las sumas de sorteos anteriores está en el gráfico, en «Suma»  

Gráfico

Limitando la suma puede evitar apuestas como 1-2-3-4-5-6 o 40-41-42-43-44-45

Para premios más altos, elija sumas mayores de 130 (menos jugadores de fechas).

Número mínimo de primos en cada apuesta



Gráfico
Gráfico de números primos por sorteo


Número mínimo de números pares en cada apuesta



Gráfico
Gráfico de números pares por sorteo


Número mínimo de números impares en cada apuesta



Gráfico
Gráfico de números impares por sorteo


Los pares suelen salir solos, pero aquí también puede forzarlos.

Gráfico

Forzar un par por apuesta



Tríos, 

cuartetos… (3-4-5 o 28-29-30-31) son bastante raros y aquí se pueden evitar del todo

Gráfico

Gráfico

Sin tríos, cuartetos… consecutivos



General

Opciones generales de cálculo

¡Usar solo los números preferidos en las apuestas!

Mostrar / editar la lista para generar las apuestas

Máx. iteraciones



mil

Puede aumentar las iteraciones si con su configuración no se han podido calcular todas las apuestas. 

Gráfico

Distribución
Distribución de los números sorteados
Suma

Pares

Tríos

Cuartetos

Atrasados

Base de datos

Actualizar &base de datos

Detener
Detiene la lectura de los sorteos
Recrear base de datos

Evaluar



Eliminar
Eliminar el sorteo mostrado
Introducir
Introducción manual de los datos del sorteo.
Buscar pares
Crea el gráfico de los pares de números
Buscar tríos
Crea el gráfico de los tríos de números
Buscar cuartetos
Crea el gráfico de los cuartetos de números
Atrasados
Crea el gráfico de los números atrasados
Primos por sorteo

Impares por sorteo

Pares por sorteo

Análisis histórico de los parámetros desde la fecha elegida arriba
Cálculo y resultados desde la fecha elegida arriba
Recalcular solo tras acertar 3 números

¿Ha repetido algún sorteo 5 o 6 números?

Análisis histórico desde la fecha elegida arriba
Cálculo y resultados desde la fecha elegida arriba
Efecto de los filtros
Cuántas de todas las combinaciones y cuántos sorteos pasados rechaza cada prueba activada
Super66

Opciones de Internet

Servidor proxy:



Puerto proxy:



Plazo de respuesta (segundos):
Tiempo máximo que puede durar una petición al sitio web, redirecciones incluidas
Por un sorteo:



Por un sorteo sáb. y mié.:



Solo juego los sábados (sábado preseleccionado al enviar)

https://www.tessmar.example/zahlora

https://www.tessmar.example/kugelwerk

https://www.lottobay.example

Activar página de enlace
Abre el carrito en el navegador mediante una página propia (tipp.htm) cuando no se abre directamente.
Sitio web de los sorteos:
La dirección del sitio del que la actualización obtiene los sorteos (http:// o https://)

La dirección del sitio del que la actualización obtiene los sorteos (http:// o https://)
Comprobar dirección
Pregunta una vez al sitio por el último sorteo y dice qué respondió


Introducir los números del sorteo













C1:



C2:



Super 66:













OK

Cancelar

Números para el cálculo

1

2

3

4

5

6

7

8

9

10

11

12

13

14

15

16

17

18

19

20

21

22

23

24

25

26

27

28

29

30

31

32

33

34

35

36

37

38

39

40

41

42

43

44

45

Guardar
Guardar la lista
Cargar
Cargar una lista
&Azar

OK

&Calcular

Cancelar

¡Elija el script para pasar los números!

Archivo Tessmars Click-Script

...

Parámetros 

ZAHL1
El script de clics lee este valor como ZAHL1


ZAHL2
El script de clics lee este valor como ZAHL2


TEXT1
El script de clics lee este valor como TEXT1


TEXT2
El script de clics lee este valor como TEXT2


OK

Cancelar

Enviar apuestas en línea

Lotería

Saturday Lotto

Wednesday Lotto

Enviar al portal en línea

Cancelar

